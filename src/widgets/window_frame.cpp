// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_frame.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

QSize ReportedFrame(const QWidget* window) { return window->frameGeometry().size() - window->size(); }

bool FrameReported(const QWidget* window) { return ReportedFrame(window) != QSize(0, 0); }

void SetClientSize(QWidget* window, QSize size, WindowBorder border) {
    if (border == WindowBorder::Fixed) {
        window->setFixedSize(size);
    } else {
        window->resize(size);
    }
}

// Fits the client area once the window's own frame is known. X11 window
// managers report it with the move that places the framed window, after
// the show has been handled, so every move and resize until then is
// looked at.
class FrameFitter final : public QObject {
public:
    FrameFitter(QWidget* window, QSize outer, WindowBorder border)
        : QObject(window), window_(window), outer_(outer), border_(border) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && IsGeometryNews(event->type()) && window_->isVisible() && FrameReported(window_)) {
            window_->removeEventFilter(this);
            Fit();
            deleteLater();
        }
        return false;
    }

private:
    static bool IsGeometryNews(QEvent::Type type) {
        return type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize;
    }

    void Fit() {
        SetClientSize(window_, outer_ - ReportedFrame(window_), border_);
        CentreOnScreen(window_);
    }

    QWidget* window_;
    QSize outer_;
    WindowBorder border_;
};

}  // namespace

void KeepOuterSize(QWidget* window, QSize outer, WindowBorder border) {
    SetClientSize(window, outer, border);
    CentreOnScreen(window);
    new FrameFitter(window, outer, border);
}

QSize OuterSize(const QWidget* window) {
    return FrameReported(window) ? window->frameGeometry().size() : window->size();
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    QRect outer = window->frameGeometry();
    outer.moveCenter(screen->availableGeometry().center());
    window->move(outer.topLeft());
}
