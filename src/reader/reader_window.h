// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QStringList>

#include "article.h"
#include "book_document.h"
#include "reader_view.h"

class CommonDialog;
class FindBar;
class ListBox;
class TitleModel;
class QPlainTextEdit;
class QMenu;

// The program's main window: table of contents, reading pane, menus,
// toolbar and status bar.
class ReaderWindow : public QMainWindow, public ReaderView {
    Q_OBJECT
public:
    // Runs the window-created steps: the book named by the first argument,
    // the greeting pane.
    explicit ReaderWindow(const QStringList& commandLineArgs, QWidget* parent = nullptr);
    ~ReaderWindow() override;

    BookDocument& OpenBook() { return openBook_; }
    // The file the open book was loaded from, as the path box shows it;
    // empty when none was.
    QString OpenBookPath() const;
    const QStringList& CommandLineArgs() const { return commandLineArgs_; }

    ListBox* TableOfContents() const;      // 目录列表框
    QPlainTextEdit* ReadingPane() const override;  // 阅读编辑框
    CommonDialog& Dialog() const;          // 阅读通用对话框
    QMenu* ReadingMenu() const;            // "  阅读"
    // The find bar, made when first asked for.
    FindBar& Finder();

    // The reading pane's text as book bytes (unchanged bytes while the pane
    // shows what was set), and setting it.
    qob::Text PaneText() const override;
    void SetPaneText(std::string_view text) override;
    // The caption above the pane: "[文章标题]" followed by the title.
    void SetArticleCaption(std::string_view title) override;

    int Selection() const override;
    void SetSelection(long long position) override;
    int ListedCount() const override;
    qob::Text ListedTitle(long long position) const override;

    // The first step of a load: the book is emptied while the table of
    // contents keeps its titles, which stay listed if the load then fails.
    void EmptyOpenBook();

public slots:
    void OpenBookFromDialog();
    void OpenBookFromCommandLine();
    void LoadBookIntoReader(const QString& path);
    // LoadBookIntoReader once the open book's changes are saved or given up.
    void ReplaceOpenBook(const QString& path);
    void ShowSelectedArticle() override;
    void PreviousArticle();
    void NextArticle();
    void EditSelectedArticle();
    void CloseBook();
    void SaveBook() override;
    void SaveBookAs();
    void ExportRux();
    void ExportCustomText();
    // For other readers: an EPUB 3 e-book, and UTF-8 text.
    void ExportEpub();
    void ExportPlainText();
    void OpenMakeWindowModal();
    void OpenMakeWindowModeless();
    void OpenBookEditWindow();
    void OpenAboutWindow();
    void ExitProgram();

    // Finding a text in the whole book (Ctrl+F, F3, Shift+F3).
    void FindInBook();
    void FindNext();
    void FindPrevious();
    // Splits a plain-text file or an EPUB into articles for the make window.
    void ImportTextFile();

    // The reading pane's look and clipboard.
    void SelectAllText();
    void CopySelection();
    void PasteClipboard();
    void CutSelection();
    void ChooseReadingFont();
    void ChooseBackgroundColor();
    void ZoomIn();
    void ZoomOut();
    void ApplyColorScheme(int scheme);  // 1..5
    void ShowReadingMenu(const QPoint& panePosition);

    void ArrangeReaderControls();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every way of closing the window offers to save a changed book first.
    void closeEvent(QCloseEvent* event) override;
    // Turns a right-button press in the reading pane into ShowReadingMenu.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A file dropped on the window opens as a book.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildForm();
    void ShowLoadedBook(qob::ArticleList articles);
    // True once the book is written.
    bool SaveOpenBook(const QString& successMessage);
    // True when the open book may be dropped: it has no unsaved changes, or
    // the user saved them or chose to give them up.
    bool MayDropOpenBook();

    struct Form;
    Form* form_;
    BookDocument openBook_;
    TitleModel* contentsTitles_;
    QStringList commandLineArgs_;
    FindBar* findBar_ = nullptr;
    QString lastImportPath_;
};
