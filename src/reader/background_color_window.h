// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fixed_dialog.h"

class ColorPicker;

// "设置背景颜色": one color picker, starting at white, and OK / cancel.
// exec() returns Accepted for OK; Color() is then the picked color.
class BackgroundColorWindow : public FixedDialog {
    Q_OBJECT
public:
    BackgroundColorWindow();

    QColor Color() const;
    ColorPicker* Picker() const { return picker_; }

private:
    ColorPicker* picker_ = nullptr;
};
