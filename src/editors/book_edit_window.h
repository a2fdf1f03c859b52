// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor_common.h"

class BookDocument;
class ReaderView;
namespace Ui {
class BookEditWindow;
}

// Edits the reader's open book chapter by chapter. Every change goes at once
// into the book, which the reader's table of contents shows, and into the
// reader's pane and caption; the reader's count caption is left as it was.
class BookEditWindow final : public EditorWindow {
    Q_OBJECT
public:
    BookEditWindow(BookDocument& book, ReaderView& reader);
    ~BookEditWindow() override;

public slots:
    void ShowChapter(int position);
    void Restore();
    void ClearBoxes();
    void Modify();
    void Delete();
    void Add();
    void InsertBefore();
    void InsertAfter();
    void SaveAs();

private:
    void Fill();
    void StoreAt(int position);

    BookDocument& book_;
    ReaderView& reader_;
    std::unique_ptr<Ui::BookEditWindow> form_;
    ListBox* titles_;
    ScratchArea scratch_;
};
