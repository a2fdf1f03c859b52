// SPDX-License-Identifier: GPL-3.0-or-later
#include "background_color_window.h"

#include "color_picker.h"
#include "ui_background_color_window.h"

BackgroundColorWindow::BackgroundColorWindow()
    : FixedDialog(QStringLiteral("BackgroundColorWindow"), QString(), QSize(380, 250)) {
    Ui::BackgroundColorWindow form;
    form.setupUi(this);
    // picker_ points at the form's picker widget, so Color() and Picker() read the one the user
    // sees.
    picker_ = form.颜色选择器1;
    // Each new window starts at white, whatever was picked in an earlier one.
    picker_->SetColor(Qt::white);
    connect(form.取消按钮, &QPushButton::clicked, this, &QDialog::reject);
    connect(form.确定按钮, &QPushButton::clicked, this, &QDialog::accept);
}

QColor BackgroundColorWindow::Color() const { return picker_->Color(); }
