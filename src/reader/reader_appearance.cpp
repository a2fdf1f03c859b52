// SPDX-License-Identifier: GPL-3.0-or-later
// The reading pane's look, its clipboard commands and the about window.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <array>

#include "about_window.h"
#include "background_color_window.h"
#include "box_text.h"
#include "common_dialog.h"
#include "pane_look.h"
#include "reader_window.h"

namespace {

// Background and text color of one entry in the scheme menu.
struct ColorScheme {
    QColor background;
    QColor text;
};

// ApplyColorScheme numbers the schemes from 1, so entry 0 here is scheme 1.
const std::array<ColorScheme, 5> kColorSchemes = {{
    {{214, 166, 107}, {128, 0, 0}},
    {{173, 149, 82}, {255, 255, 255}},
    {{49, 73, 107}, {192, 192, 192}},
    {{205, 192, 176}, {0, 0, 0}},
    {{56, 142, 142}, {255, 255, 255}},
}};

// Points added or removed per zoom step; from the default height, which reads back as 0, one zoom
// in gives 10 points.
constexpr int kZoomStep = 10;
// Shift of the context menu from the pressed point, in pixels right and down.
const QPoint kMenuOffset(3, 3);

// The selection as plain text, with the editor's paragraph and line
// separators as line breaks.
QString SelectedText(const QPlainTextEdit* pane) {
    // Called before the cursor is read, as in each command here that reads or changes the pane's
    // cursor.
    FinishBoxText(pane);
    QString text = pane->textCursor().selectedText();
    for (QChar& unit : text) {
        // QTextCursor::selectedText puts U+2029 between blocks; changing the units in place keeps
        // the text's length.
        if (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator) unit = u'\n';
    }
    return text;
}

// Replacing the selection bypasses the pane's read-only flag, which only
// stops typing.
void ReplaceSelection(QPlainTextEdit* pane, const QString& text) {
    FinishBoxText(pane);
    QTextCursor cursor = pane->textCursor();
    cursor.insertText(text);
    // Setting the moved cursor back leaves the caret right after the inserted text.
    pane->setTextCursor(cursor);
}

void PutOnClipboard(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString ClipboardText() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // No clipboard data or no text gives an empty string, so pasting then only deletes the
    // selection.
    return data && data->hasText() ? data->text() : QString();
}

// Goes through PaneFontSize, so zooming from the default height starts at 0 and not at the size
// drawn.
void Zoom(QPlainTextEdit* pane, int step) { SetPaneFontSize(pane, PaneFontSize(pane) + step); }

}  // namespace

void ReaderWindow::SelectAllText() {
    QPlainTextEdit* pane = ReadingPane();
    FinishBoxText(pane);
    pane->setFocus();
    pane->selectAll();
    pane->ensureCursorVisible();
}

void ReaderWindow::CopySelection() {
    ReadingPane()->setFocus();
    PutOnClipboard(SelectedText(ReadingPane()));
}

void ReaderWindow::PasteClipboard() {
    ReadingPane()->setFocus();
    ReplaceSelection(ReadingPane(), ClipboardText());
}

void ReaderWindow::CutSelection() {
    // The copy comes first; replacing with an empty string then removes the selection from the
    // pane.
    CopySelection();
    ReplaceSelection(ReadingPane(), QString());
}

// A cancelled dialog applies the stored values all the same.
void ReaderWindow::ChooseReadingFont() {
    const FontChoice values = Dialog().AskFont();
    QPlainTextEdit* pane = ReadingPane();
    SetPaneTextColor(pane, values.color);
    SetPaneFontFace(pane, values.face);
    // Goes through SetPaneFontSize, so a size of 0 or below picks the default height; the face
    // likewise goes through UsableFace.
    SetPaneFontSize(pane, values.pointSize);
    SetPaneFontBold(pane, values.bold);
    SetPaneFontItalic(pane, values.italic);
    SetPaneFontStrikeOut(pane, values.strikeOut);
    SetPaneFontUnderline(pane, values.underline);
}

void ReaderWindow::ChooseBackgroundColor() {
    BackgroundColorWindow window;
    if (window.exec() == QDialog::Accepted) SetPaneBackgroundColor(ReadingPane(), window.Color());
}

void ReaderWindow::ZoomIn() { Zoom(ReadingPane(), kZoomStep); }

void ReaderWindow::ZoomOut() { Zoom(ReadingPane(), -kZoomStep); }

void ReaderWindow::ApplyColorScheme(int scheme) {
    // Numbers outside 1 to the table's size are ignored and the colors stay.
    if (scheme < 1 || scheme > static_cast<int>(kColorSchemes.size())) return;
    const ColorScheme& colors = kColorSchemes[static_cast<std::size_t>(scheme - 1)];
    SetPaneBackgroundColor(ReadingPane(), colors.background);
    SetPaneTextColor(ReadingPane(), colors.text);
}

void ReaderWindow::ShowReadingMenu(const QPoint& panePosition) {
    // The position comes in pane coordinates and is mapped to the screen before the offset is
    // added.
    ReadingMenu()->exec(ReadingPane()->mapToGlobal(panePosition) + kMenuOffset);
}

void ReaderWindow::OpenAboutWindow() {
    AboutWindow window;
    window.exec();
}
