// SPDX-License-Identifier: GPL-3.0-or-later
#include "about_window.h"

#include <QFont>

#include "reading_box.h"
#include "ui_about_window.h"

namespace {

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

}  // namespace

AboutWindow::AboutWindow()
    : FixedDialog(QStringLiteral("AboutWindow"), QString(), QSize(525, 406)) {
    Ui::AboutWindow form;
    form.setupUi(this);
    // The form's label sizes were laid out for a 12-pixel Song face, the
    // usual user-interface font under a Chinese system; a larger default
    // font would cut their last lines off.
    QFont designFont(QStringLiteral("宋体"));
    designFont.setPixelSize(12);
    setFont(designFont);
    SetColor(form.标签6, QPalette::WindowText, QColor(0, 128, 0));
    SetColor(form.编辑框1, QPalette::Base, Qt::white);
    SetColor(form.编辑框1, QPalette::Text, Qt::black);
    KeepTextSizeUnderCtrlWheel(form.编辑框1);
    connect(form.超级按钮1, &QPushButton::clicked, this, &QDialog::accept);
}
