// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_common.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "box_text.h"
#include "list_box.h"
#include "window_frame.h"

namespace {

void SetContentFont(QPlainTextEdit* box) {
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(15);
    box->setFont(font);
}

}  // namespace

// CustomizeWindowHint turns off Qt's default decorations, so only the listed hints apply and the
// window gets no maximise button.
EditorWindow::EditorWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    // Closing deletes the window; RunModal's loop ends on that deletion, not on the close itself.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// showNormal comes first so that a minimised window is restored before it is raised and activated.
void EditorWindow::BringToFront() {
    showNormal();
    raise();
    activateWindow();
}

void EditorWindow::CloseOnClick(QPushButton* closeButton) {
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void EditorWindow::KeepFormSizeAsOuterSize() { KeepOuterSize(this, size(), WindowBorder::Fixed); }

void RunModal(EditorWindow* window) {
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Waits for destruction, which the WA_DeleteOnClose set in the EditorWindow constructor brings
    // about on close.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    loop.exec(QEventLoop::DialogExec);
}

ScratchArea::ScratchArea(QLineEdit* titleBox, QPlainTextEdit* contentBox)
    : titleBox_(titleBox), contentBox_(contentBox) {
    SetContentFont(contentBox_);
}

qob::Article ScratchArea::Read() const { return {BoxText(titleBox_), BoxText(contentBox_)}; }

qob::Text ScratchArea::Title() const { return BoxText(titleBox_); }

void ScratchArea::Show(const qob::Article& article) {
    SetBoxText(titleBox_, article.title);
    SetBoxText(contentBox_, article.content);
}

// A default-constructed article empties both boxes.
void ScratchArea::Clear() { Show({}); }

// Example: removing entry 0 selects -1 first; when that leaves no selection, entry 0, formerly the
// second entry, is chosen.
void SelectAfterRemoval(ListBox* box, int removed) {
    box->Select(removed - 1);
    if (box->Selection() < 0) box->Select(0);
}
