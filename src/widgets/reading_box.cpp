// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_box.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QWheelEvent>

namespace {

// Passes Ctrl+wheel on to the box's viewport as a plain turn of the wheel.
class CtrlWheelAsPlainWheel : public QObject {
public:
    using QObject::QObject;

protected:
    // Only a wheel event with Ctrl held is rewritten; every other event returns false and reaches
    // the viewport untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier)) return false;
        QWheelEvent plain(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                          wheel->buttons(), wheel->modifiers() & ~Qt::ControlModifier, wheel->phase(),
                          wheel->inverted(), wheel->source());
        // The copy has Control cleared, so it passes this filter again and is let through at the
        // modifier check. It then scrolls as a plain turn. Returning true drops the original
        // before the box can zoom.
        QCoreApplication::sendEvent(watched, &plain);
        return true;
    }
};

}  // namespace

void MakeReadingBox(QPlainTextEdit* box) {
    box->setReadOnly(true);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    KeepTextSizeUnderCtrlWheel(box);
}

void KeepTextSizeUnderCtrlWheel(QAbstractScrollArea* box) {
    // The filter is parented to the box, so it is deleted with it.
    box->viewport()->installEventFilter(new CtrlWheelAsPlainWheel(box));
}
