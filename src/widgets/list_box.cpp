// SPDX-License-Identifier: GPL-3.0-or-later
#include "list_box.h"

#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include "text_models.h"

ListBox::ListBox(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Connected before the view's own handlers, so that the selection changes
// the view makes while rows come and go are known not to be the user's.
void ListBox::setModel(QAbstractItemModel* model) {
    FollowModel(model);
    QListView::setModel(model);
    // QListView::setModel puts in a new selection model, so this connection can only be made after
    // it.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListBox::OnViewSelectionChanged);
    // A new model starts with no selection, whatever the view picked.
    ListReset();
}

void ListBox::FollowModel(QAbstractItemModel* model) {
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &ListBox::BeginModelChange);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &ListBox::BeginModelChange);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &ListBox::BeginModelChange);
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { EntriesInserted(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { EntriesRemoved(first, last); });
    connect(model, &QAbstractItemModel::modelReset, this, &ListBox::ListReset);
}

int ListBox::Count() const { return model() ? model()->rowCount() : 0; }

void ListBox::Select(long long position) {
    if (Count() == 0 || position < 0) {
        selection_ = -1;
    } else {
        // The clamp is done in long long before narrowing, so a huge position cannot overflow int:
        // with 3 entries, position 10 gives 2.
        selection_ = static_cast<int>(std::min<long long>(position, Count() - 1));
    }
    ShowSelectionInView();
}

qob::Text ListBox::Text(long long position) const {
    // Out-of-range positions, and an empty list, give the empty text.
    if (position < 0 || position >= Count()) return {};
    const QByteArray bytes =
        model()->index(static_cast<int>(position), 0).data(BookTextListModel::BookTextRole).toByteArray();
    return qob::Text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void ListBox::EntriesInserted(int first, int last) {
    // Ends the change that rowsAboutToBeInserted began. Selection changes the view made meanwhile
    // were already ignored.
    modelChanging_ = false;
    // Insertion at the selected row also shifts it: with selection 5, inserting rows 2..3 gives 7.
    if (selection_ >= first) selection_ += last - first + 1;
    ShowSelectionInView();
}

void ListBox::EntriesRemoved(int first, int last) {
    modelChanging_ = false;
    // With selection 5, removing rows 2..3 gives 3. A selection of 2 or 3 was removed and becomes
    // -1.
    if (selection_ > last) {
        selection_ -= last - first + 1;
    } else if (selection_ >= first) {
        selection_ = -1;
    }
    ShowSelectionInView();
}

void ListBox::ListReset() {
    modelChanging_ = false;
    selection_ = -1;
    ShowSelectionInView();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    // The view handles the click first. A left double-click below the last entry is reported too.
    if (event->button() == Qt::LeftButton) emit DoubleClickedAnywhere();
}

void ListBox::ShowSelectionInView() {
    if (!selectionModel()) return;
    // Held until return, so OnViewSelectionChanged ignores the signals that clear() and
    // setCurrentIndex raise here.
    QScopedValueRollback guard(programChange_, true);
    if (selection_ < 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = model()->index(selection_, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
}

void ListBox::OnViewSelectionChanged() {
    if (programChange_ || modelChanging_) return;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        // Ctrl+click, Ctrl+Space or a click below the entries: the user
        // cannot take the selection away, only move it.
        ShowSelectionInView();
        return;
    }
    const int now = selected.constFirst().row();
    // Clicking the already selected entry emits nothing.
    if (now == selection_) return;
    selection_ = now;
    emit UserSelected(now);
}
