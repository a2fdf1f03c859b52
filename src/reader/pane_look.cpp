// SPDX-License-Identifier: GPL-3.0-or-later
#include "pane_look.h"

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include "book_text.h"

namespace {

// Set while the pane's size is 0: its font then carries the default size,
// which alone cannot tell "0" from a size the user chose.
constexpr const char* kDefaultHeightProperty = "qobDefaultHeight";
// The limit that UsableFace checks a face name against, counted in bytes after StoreText converts
// it, so a 32-byte name is already refused.
constexpr std::size_t kMaxFaceBytes = 31;

// QWidget::font returns a copy, so the copy is edited by `change` and then set back whole; editing
// the copy alone would leave the pane as it was.
template <typename Change>
void ChangePaneFont(QWidget* pane, Change change) {
    QFont font = pane->font();
    change(font);
    pane->setFont(font);
}

void SetPaneColor(QWidget* pane, QPalette::ColorRole role, const QColor& color) {
    // The palette is likewise read as a copy, changed in every group and set back once at the end.
    QPalette palette = pane->palette();
    // Every group, so that the color also shows while the window is
    // inactive and under styles that draw those groups differently.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, role, color);
    pane->setPalette(palette);
}

// Both must hold: the flag set by SetPaneFontSize and a point size still equal to the default, so
// a font given another size elsewhere reads back as that size even with the flag left on.
bool DrawsDefaultHeight(const QWidget* pane) {
    return pane->property(kDefaultHeightProperty).toBool() && pane->font().pointSize() == DefaultPointSize();
}

}  // namespace

// QFontInfo gives the size the application font resolves to, which also covers a font specified in
// pixels.
int DefaultPointSize() { return QFontInfo(QApplication::font()).pointSize(); }

int PaneFontSize(const QWidget* pane) {
    if (DrawsDefaultHeight(pane)) return 0;
    const QFont& font = pane->font();
    // A font given in pixels has pointSize -1, so QFontInfo supplies the size it actually resolves
    // to.
    return font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
}

// Example: a pane at 0 zoomed out by 10 asks for -10; the font gets DefaultPointSize and the flag
// is set, so PaneFontSize reads 0 again rather than -10.
void SetPaneFontSize(QWidget* pane, int points) {
    const bool defaultHeight = points <= 0;
    ChangePaneFont(pane, [&](QFont& font) { font.setPointSize(defaultHeight ? DefaultPointSize() : points); });
    pane->setProperty(kDefaultHeightProperty, defaultHeight);
}

QString UsableFace(const QString& face) {
    // The length is measured in StoreText's bytes, not in characters, so a short name in wide
    // characters can still be too long.
    if (face.isEmpty() || StoreText(face).size() > kMaxFaceBytes) return kDefaultFace;
    return face;
}

void SetPaneFontFace(QWidget* pane, const QString& face) {
    ChangePaneFont(pane, [&](QFont& font) { font.setFamily(UsableFace(face)); });
}

void SetPaneFontBold(QWidget* pane, bool bold) {
    ChangePaneFont(pane, [&](QFont& font) { font.setBold(bold); });
}

void SetPaneFontItalic(QWidget* pane, bool italic) {
    ChangePaneFont(pane, [&](QFont& font) { font.setItalic(italic); });
}

void SetPaneFontUnderline(QWidget* pane, bool underline) {
    ChangePaneFont(pane, [&](QFont& font) { font.setUnderline(underline); });
}

void SetPaneFontStrikeOut(QWidget* pane, bool strikeOut) {
    ChangePaneFont(pane, [&](QFont& font) { font.setStrikeOut(strikeOut); });
}

QColor PaneTextColor(const QWidget* pane) { return pane->palette().color(QPalette::Active, QPalette::Text); }

QColor PaneBackgroundColor(const QWidget* pane) {
    return pane->palette().color(QPalette::Active, QPalette::Base);
}

void SetPaneTextColor(QWidget* pane, const QColor& color) { SetPaneColor(pane, QPalette::Text, color); }

void SetPaneBackgroundColor(QWidget* pane, const QColor& color) {
    SetPaneColor(pane, QPalette::Base, color);
}
