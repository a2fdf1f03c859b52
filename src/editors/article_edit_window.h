// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor_common.h"

class BookDocument;
class ReaderView;
class TextListModel;
namespace Ui {
class ArticleEditWindow;
}

// Edits the article selected in the reader's table of contents, starting
// from what the reader's pane shows now. It keeps no position of its own:
// the reader is blocked while it is open, so its selection cannot move.
class ArticleEditWindow final : public EditorWindow {
    Q_OBJECT
public:
    ArticleEditWindow(BookDocument& book, ReaderView& reader);
    ~ArticleEditWindow() override;

public slots:
    void Modify();
    void ClearBoxes();
    void Restore();

private:
    void Fill();

    BookDocument& book_;
    ReaderView& reader_;
    TextListModel* listed_;
    std::unique_ptr<Ui::ArticleEditWindow> form_;
    ListBox* titles_;
    ScratchArea scratch_;
};
