// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListView>

#include "article.h"

// The one list box of the program: a view of a list of book texts (a
// BookTextListModel) with the list rules every window relies on.
//
// The selection is a position or -1; setting it past the last entry selects
// the last, to -1 or below clears it, and in an empty list nothing is
// selected. Setting it from the program never emits UserSelected, which
// reports only a selection made by the user. Reading an entry that does not
// exist gives the empty text. The selection stays on its entry when entries
// are inserted or removed before it; removing the selected entry, or
// resetting the list, leaves none. The user can move the selection but not
// clear it: only the program does that.
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // Also follows the model's changes with the selection.
    void setModel(QAbstractItemModel* model) override;

    int Count() const;
    int Selection() const { return selection_; }
    // Not named SetSelection, which would differ from Qt's setSelection
    // only by case; -1 clears the selection.
    void Select(long long position);
    qob::Text Text(long long position) const;

signals:
    void UserSelected(int position);
    // Any double-click in the box, on an entry or below the last one.
    void DoubleClickedAnywhere();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void FollowModel(QAbstractItemModel* model);
    void BeginModelChange() { modelChanging_ = true; }
    void EntriesInserted(int first, int last);
    void EntriesRemoved(int first, int last);
    void ListReset();
    void ShowSelectionInView();
    void OnViewSelectionChanged();

    int selection_ = -1;
    bool modelChanging_ = false;
    bool programChange_ = false;
};
