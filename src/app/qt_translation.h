// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// The whole interface is Chinese, so Qt's own dialogs and buttons are too,
// whatever the locale: installs Qt's qtbase_zh_CN translation from Qt's
// translations directory. False when it is not installed there.
bool InstallQtChineseTranslation(QCoreApplication& app);
