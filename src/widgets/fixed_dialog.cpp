// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixed_dialog.h"

#include "window_frame.h"

// Parentless, so it belongs to no window. CustomizeWindowHint keeps only the title-bar parts
// listed here: system menu and close box, with no minimise or maximise box.
FixedDialog::FixedDialog(const QString& roleName, const QString& title, QSize outerSize)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(roleName);
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    KeepOuterSize(this, outerSize, WindowBorder::Fixed);
}
