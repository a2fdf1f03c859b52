// SPDX-License-Identifier: GPL-3.0-or-later
// The reader window: what its Designer form cannot hold, the commands of its
// menus and toolbar, start-up steps, opening, showing, paging, closing and
// saving a book, and its layout on resize.
#include "reader_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "book_file.h"
#include "book_text.h"
#include "box_text.h"
#include "busy_cursor.h"
#include "common_dialog.h"
#include "find_bar.h"
#include "list_box.h"
#include "messages.h"
#include "prompter.h"
#include "reading_box.h"
#include "reader_icons.h"
#include "text_models.h"
#include "trim.h"
#include "ui_reader_window.h"
#include "window_frame.h"

namespace {

// Qt's own limit for widget sizes is far larger; the form keeps to this one.
constexpr int kLargestSize = 32627;

using Command = void (ReaderWindow::*)();

// The layout arithmetic gives negative sizes for a small window; these become 0, and anything
// above kLargestSize is cut to it.
int Limited(int size) { return std::clamp(size, 0, kLargestSize); }

// Each setter changes one dimension or position and keeps the other as it is; only sizes are
// clamped, not positions.
void SetWidth(QWidget* control, int width) { control->resize(Limited(width), control->height()); }
void SetHeight(QWidget* control, int height) { control->resize(control->width(), Limited(height)); }
void SetLeft(QWidget* control, int left) { control->move(left, control->y()); }

// A group box caption shows '&' as a mnemonic marker unless it is doubled.
QString CaptionText(const QString& text) {
    // QString::replace works in place, so a copy is made first; "A&B" becomes "A&&B".
    QString caption = text;
    return caption.replace(u'&', QStringLiteral("&&"));
}

void ConnectMenus(ReaderWindow* window, const Ui::ReaderWindow& form) {
    // Each action's triggered signal calls the member function paired with it; two of the entries
    // lead to OpenMakeWindowModal.
    const std::pair<QAction*, Command> entries[] = {
        {form.新建菜单项, &ReaderWindow::OpenMakeWindowModal},
        {form.打开菜单项, &ReaderWindow::OpenBookFromDialog},
        {form.保存菜单项, &ReaderWindow::SaveBook},
        {form.另存菜单项, &ReaderWindow::SaveBookAs},
        {form.存为RUX菜单项, &ReaderWindow::ExportRux},
        {form.存为自定义菜单项, &ReaderWindow::ExportCustomText},
        {form.存为EPUB菜单项, &ReaderWindow::ExportEpub},
        {form.存为TXT菜单项, &ReaderWindow::ExportPlainText},
        {form.导入文本菜单项, &ReaderWindow::ImportTextFile},
        {form.关闭菜单项, &ReaderWindow::CloseBook},
        {form.退出菜单项, &ReaderWindow::ExitProgram},
        {form.上一章菜单项, &ReaderWindow::PreviousArticle},
        {form.下一章菜单项, &ReaderWindow::NextArticle},
        {form.全选菜单项, &ReaderWindow::SelectAllText},
        {form.复制菜单项, &ReaderWindow::CopySelection},
        {form.粘贴菜单项, &ReaderWindow::PasteClipboard},
        {form.剪切菜单项, &ReaderWindow::CutSelection},
        {form.阅览字体菜单项, &ReaderWindow::ChooseReadingFont},
        {form.背景颜色菜单项, &ReaderWindow::ChooseBackgroundColor},
        {form.文字放大菜单项, &ReaderWindow::ZoomIn},
        {form.文字缩小菜单项, &ReaderWindow::ZoomOut},
        {form.查找菜单项, &ReaderWindow::FindInBook},
        {form.制作菜单项, &ReaderWindow::OpenMakeWindowModal},
        {form.修改菜单项, &ReaderWindow::OpenBookEditWindow},
        {form.关于菜单项, &ReaderWindow::OpenAboutWindow},
    };
    for (const auto& [action, command] : entries) QObject::connect(action, &QAction::triggered, window, command);
    QAction* const schemes[] = {form.方案1菜单项, form.方案2菜单项, form.方案3菜单项, form.方案4菜单项, form.方案5菜单项};
    // Scheme numbers start at 1 to match ApplyColorScheme; each lambda captures its own number by
    // value.
    for (int scheme = 1; scheme <= int(std::size(schemes)); ++scheme) {
        QObject::connect(schemes[scheme - 1], &QAction::triggered, window,
                         [window, scheme] { window->ApplyColorScheme(scheme); });
    }
}

// One toolbar action with its image and command.
struct ToolbarButton {
    QAction* action;
    int image;        // in the toolbar's image list
    Command command;  // nullptr: the button does nothing
};

// The buttons' images and commands; their captions, tool tips, order and
// visibility are the form's. A new row of buttons begins after "存为自定义";
// only hidden buttons follow it.
void CompleteToolBar(ReaderWindow* window, const Ui::ReaderWindow& form) {
    // The image numbers are indices into reader_icons::ToolbarImage; the close button gets an
    // image but no command.
    const ToolbarButton buttons[] = {
        {form.打开工具按钮, 0, &ReaderWindow::OpenBookFromDialog},
        {form.关闭工具按钮, 0, nullptr},
        {form.上一章工具按钮, 3, &ReaderWindow::PreviousArticle},
        {form.下一章工具按钮, 4, &ReaderWindow::NextArticle},
        {form.保存工具按钮, 7, &ReaderWindow::SaveBook},
        {form.另存工具按钮, 7, &ReaderWindow::SaveBookAs},
        {form.制作工具按钮, 1, &ReaderWindow::OpenMakeWindowModeless},
        {form.修改工具按钮, 1, &ReaderWindow::OpenBookEditWindow},
        {form.存为RUX工具按钮, 7, &ReaderWindow::ExportRux},
        {form.存为自定义工具按钮, 7, &ReaderWindow::ExportCustomText},
        {form.关于工具按钮, 2, &ReaderWindow::OpenAboutWindow},
    };
    for (const ToolbarButton& button : buttons) {
        button.action->setIcon(reader_icons::ToolbarImage(button.image));
        // A button with a null command only gets its icon.
        if (button.command) QObject::connect(button.action, &QAction::triggered, window, button.command);
    }
    // Qt lends a button whose action has no tool tip the caption instead;
    // these have none in the form and must show nothing.
    for (QAction* action : {form.修改工具按钮, form.存为RUX工具按钮, form.存为自定义工具按钮}) {
        // widgetForAction returns null for an action that is not on this toolbar, and such an
        // action is skipped.
        if (QWidget* widget = form.工具条1->widgetForAction(action)) widget->setToolTip({});
    }
}

// Key and command of one window shortcut.
struct FindKey {
    QKeyCombination key;
    Command command;
};

// Finding, the next and the previous hit; the last two also work while the
// find window has the keyboard.
constexpr FindKey kFindKeys[] = {
    {Qt::CTRL | Qt::Key_F, &ReaderWindow::FindInBook},
    {QKeyCombination(Qt::Key_F3), &ReaderWindow::FindNext},
    {Qt::SHIFT | Qt::Key_F3, &ReaderWindow::FindPrevious},
};

// The menu entries carry no shortcuts, so the find keys are the window's own;
// the find entry names them after its tab: "查找\tCtrl+F / F3".
void AddFindShortcuts(ReaderWindow* window, QAction* findEntry) {
    for (const auto& [key, command] : kFindKeys) {
        // Each shortcut is a child of the window and lives as long as it does.
        QObject::connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, window, command);
    }
    // The key as text in the platform's native form.
    const auto keyText = [](const FindKey& key) { return QKeySequence(key.key).toString(QKeySequence::NativeText); };
    // Only the first two keys are named in the entry; Shift+F3 is not.
    findEntry->setText(findEntry->text() + u'\t' + keyText(kFindKeys[0]) + QStringLiteral(" / ") +
                       keyText(kFindKeys[1]));
}

// The first local file among the dropped ones; empty when there is none.
QString DroppedFile(const QMimeData* data) {
    // Null data, or data without URLs, gives an empty path; URLs that are not local files are
    // skipped.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

// A fixed point size set on a copy of the control's font, which is then set back.
void SetFontSize(QWidget* control, int points) {
    QFont font = control->font();
    font.setPointSize(points);
    control->setFont(font);
}

// A large book takes seconds to read; the messages that may follow show
// with the usual cursor.
qob::LoadedBook ReadBookShowingBusy(const QString& path) {
    const BusyCursor busy;
    return qob::ReadBook(PathForLibrary(path));
}

QString GreetingText(const QDate& today) {
    // Year, month and day are printed as plain numbers, without leading zeros.
    return QStringLiteral("欢迎使用,") +
           QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day());
}

void AddGreetingPane(QStatusBar* statusBar) {
    // The label is a child of the status bar, which owns it.
    auto* pane = new QLabel(GreetingText(QDate::currentDate()), statusBar);
    pane->setFrameShape(QFrame::NoFrame);
    // The pane keeps 200 pixels whatever the length of the greeting.
    pane->setFixedWidth(200);
    statusBar->addWidget(pane);
}

}  // namespace

// Pointers to widgets that setupUi creates, kept after the generated form object is gone; each
// comment names the form's object.
struct ReaderWindow::Form {
    QToolBar* toolBar = nullptr;          // 工具条1
    QLineEdit* pathBox = nullptr;         // 打开文件编辑框
    QPushButton* openButton = nullptr;    // 打开按钮
    CommonDialog* dialog = nullptr;       // 阅读通用对话框
    QGroupBox* contentsGroup = nullptr;   // 目录分组框
    ListBox* contents = nullptr;          // 目录列表框
    QGroupBox* articleGroup = nullptr;    // 分组框1
    QPlainTextEdit* pane = nullptr;       // 阅读编辑框
    QStatusBar* statusBar = nullptr;      // 状态条1
    QMenu* readingMenu = nullptr;         // "  阅读"
};

// Members are used only after BuildForm; a book from the command line is opened before the
// greeting pane is added and the controls are laid out.
ReaderWindow::ReaderWindow(const QStringList& commandLineArgs, QWidget* parent)
    : QMainWindow(parent),
      form_(new Form),
      contentsTitles_(new TitleModel(openBook_, this)),
      commandLineArgs_(commandLineArgs) {
    BuildForm();

    form_->contents->Select(-1);
    // The pane starts at 11 points, set before a book given on the command line is shown.
    SetFontSize(form_->pane, 11);
    OpenBookFromCommandLine();
    AddGreetingPane(form_->statusBar);
    // Lays the controls out once at start, from the size KeepOuterSize holds, before any resize
    // event comes.
    ArrangeReaderControls();
    // The arrow keys page through the titles from the start.
    form_->contents->setFocus();
}

// form_ is a plain pointer allocated in the constructor; the widgets it points to are children of
// the window and are not deleted here.
ReaderWindow::~ReaderWindow() { delete form_; }

void ReaderWindow::BuildForm() {
    // The generated form object is local: only the pointers copied into form_ and the connections
    // made below outlive this call.
    Ui::ReaderWindow form;
    form.setupUi(this);
    setWindowIcon(reader_icons::WindowIcon());
    // The form's size is the window's outer size. It has no minimum size:
    // the layout clamps what would become negative.
    KeepOuterSize(this, size(), WindowBorder::Sizable);

    *form_ = Form{
        .toolBar = form.工具条1,
        .pathBox = form.打开文件编辑框,
        .openButton = form.打开按钮,
        .dialog = new CommonDialog(QStringLiteral("阅读通用对话框"), this),
        .contentsGroup = form.目录分组框,
        .contents = form.目录列表框,
        .articleGroup = form.分组框1,
        .pane = form.阅读编辑框,
        .statusBar = form.状态条1,
        .readingMenu = form.阅读菜单,
    };
    connect(form_->openButton, &QPushButton::clicked, this, &ReaderWindow::OpenBookFromDialog);
    // Image 6 of the toolbar list, rendered 15 pixels square.
    form.图片框1->setPixmap(reader_icons::ToolbarImage(6).pixmap(15, 15));
    form_->contents->setModel(contentsTitles_);
    // A selection made by the user shows that article; a double click anywhere in the list opens
    // the article editor.
    connect(form_->contents, &ListBox::UserSelected, this, &ReaderWindow::ShowSelectedArticle);
    connect(form_->contents, &ListBox::DoubleClickedAnywhere, this, &ReaderWindow::EditSelectedArticle);
    // The right button opens the reading menu instead of the editor's own.
    MakeReadingBox(form_->pane);
    // Mouse presses arrive at the viewport rather than the pane itself, so the filter goes there;
    // eventFilter takes the right-button presses.
    form_->pane->viewport()->installEventFilter(this);
    ConnectMenus(this, form);
    CompleteToolBar(this, form);
    AddFindShortcuts(this, form.查找菜单项);
    // dragEnterEvent checks what is dragged and dropEvent opens it.
    setAcceptDrops(true);
}

ListBox* ReaderWindow::TableOfContents() const { return form_->contents; }
QPlainTextEdit* ReaderWindow::ReadingPane() const { return form_->pane; }
CommonDialog& ReaderWindow::Dialog() const { return *form_->dialog; }
QString ReaderWindow::OpenBookPath() const { return form_->pathBox->text(); }
QMenu* ReaderWindow::ReadingMenu() const { return form_->readingMenu; }

qob::Text ReaderWindow::PaneText() const { return BoxText(form_->pane); }
void ReaderWindow::SetPaneText(std::string_view text) { SetBoxText(form_->pane, text, openBook_.Keeper(text)); }

int ReaderWindow::Selection() const { return form_->contents->Selection(); }
void ReaderWindow::SetSelection(long long position) { form_->contents->Select(position); }
int ReaderWindow::ListedCount() const { return form_->contents->Count(); }
qob::Text ReaderWindow::ListedTitle(long long position) const { return form_->contents->Text(position); }

void ReaderWindow::SetArticleCaption(std::string_view title) {
    // The title goes through CaptionText, so an '&' in it shows as itself and is not taken as a
    // mnemonic.
    form_->articleGroup->setTitle(CaptionText(QStringLiteral("[文章标题]") + ShowTitle(title)));
}

void ReaderWindow::OpenBookFromDialog() {
    // Unsaved changes are dealt with first; a refusal leaves the open book untouched.
    if (!MayDropOpenBook()) return;
    const std::optional<QString> path = Dialog().AskOpen(messages::kBookFilter);
    // A cancelled dialog only trims the working set and keeps the open book.
    if (!path) {
        qob::TrimWorkingSet();
        return;
    }
    LoadBookIntoReader(*path);
}

void ReaderWindow::OpenBookFromCommandLine() {
    // value(0) gives an empty string without arguments, so the dialogs are started either way;
    // only the first argument is opened as a book.
    StartDialogsBesideBook(commandLineArgs_.value(0));
    if (!commandLineArgs_.isEmpty()) ReplaceOpenBook(commandLineArgs_.constFirst());
}

void ReaderWindow::ReplaceOpenBook(const QString& path) {
    if (MayDropOpenBook()) LoadBookIntoReader(path);
}

void ReaderWindow::EmptyOpenBook() {
    // The title model is told first, then the book is cleared.
    contentsTitles_->KeepTitlesThroughNextReset();
    openBook_.Clear();
}

void ReaderWindow::LoadBookIntoReader(const QString& path) {
    // The old book is emptied and the new path shown before reading, so a failed read leaves an
    // empty book with that path in the box.
    EmptyOpenBook();
    form_->pathBox->setText(path);
    qob::LoadedBook loaded = ReadBookShowingBusy(path);
    switch (loaded.outcome) {
        case qob::ReadOutcome::CannotOpen:
            Prompts().Message(messages::kCannotOpenBook, MessageIcon::Stop);
            return;
        case qob::ReadOutcome::NotABook:
            Prompts().Message(messages::kNotABook, MessageIcon::Stop);
            return;
        case qob::ReadOutcome::Ok:
            break;
    }
    ShowLoadedBook(std::move(loaded.articles));
    qob::TrimWorkingSet();
    if (loaded.damaged) {
        // The message gets two numbers: the articles actually read and the count the file
        // announced.
        Prompts().Message(messages::kDamagedBook.arg(openBook_.Count()).arg(loaded.announcedCount), MessageIcon::Stop);
    }
}

void ReaderWindow::ShowLoadedBook(qob::ArticleList articles) {
    const BusyCursor busy;
    openBook_.Reset(std::move(articles));
    // The first title is selected and its article shown at once.
    form_->contents->Select(0);
    ShowSelectedArticle();
    // The caption counts the listed titles; with 12 it reads "[文章目录列表] 12 篇".
    form_->contentsGroup->setTitle(QStringLiteral("[文章目录列表] %1 篇").arg(form_->contents->Count()));
}

void ReaderWindow::ShowSelectedArticle() {
    const int selection = form_->contents->Selection();
    // Nothing changes when the selection lies outside the book, as with -1 for no selection.
    if (!openBook_.Contains(selection)) return;
    SetPaneText(openBook_.Content(selection));
    // The group's font is set back to 10 points each time an article is shown.
    SetFontSize(form_->articleGroup, 10);
    SetArticleCaption(openBook_.Title(selection));
}

void ReaderWindow::PreviousArticle() {
    const int selection = form_->contents->Selection();
    // Only the first entry stops with a message; anywhere else the entry before is selected and
    // shown.
    if (selection == 0) {
        Prompts().Message(messages::kFirstChapter, MessageIcon::Information);
        return;
    }
    form_->contents->Select(selection - 1LL);
    ShowSelectedArticle();
}

void ReaderWindow::NextArticle() {
    ListBox* contents = form_->contents;
    // The message comes after the move: with 3 titles, going from entry 1 to 2 shows the last
    // article and then says so.
    contents->Select(contents->Selection() + 1LL);
    ShowSelectedArticle();
    if (contents->Selection() == contents->Count() - 1) {
        Prompts().Message(messages::kLastChapter, MessageIcon::Information);
    }
}

void ReaderWindow::CloseBook() {
    if (!MayDropOpenBook()) return;
    form_->pathBox->clear();
    // The pane is emptied before the book is cleared, after the path box.
    SetPaneText({});
    openBook_.Clear();
}

void ReaderWindow::SaveBook() { SaveOpenBook(messages::kSaved); }
void ReaderWindow::SaveBookAs() { SaveOpenBook(messages::kSavedAs); }

bool ReaderWindow::SaveOpenBook(const QString& successMessage) {
    const std::optional<QString> path = Dialog().AskSave(messages::kBookFilter);
    if (!path) return false;
    // Only a successful write marks the book saved; a failed one leaves it modified and returns
    // false.
    if (qob::WriteBook(PathForLibrary(*path), openBook_.Articles()) != qob::WriteOutcome::Ok) {
        Prompts().Message(messages::kCannotWrite, MessageIcon::Stop);
        return false;
    }
    openBook_.MarkSaved();
    qob::TrimWorkingSet();
    Prompts().Message(successMessage, MessageIcon::Information);
    return true;
}

bool ReaderWindow::MayDropOpenBook() {
    // True at once when nothing has changed; otherwise SavedOrGivenUp decides, with saving done by
    // SaveOpenBook under the plain saved message.
    return !openBook_.Modified() || SavedOrGivenUp([this] { return SaveOpenBook(messages::kSaved); });
}

void ReaderWindow::ExitProgram() { close(); }

// Until the window system has reported the frame, the size the window will
// have once framed.
void ReaderWindow::ArrangeReaderControls() {
    // The margins below are subtracted from this framed size.
    const QSize outer = OuterSize(this);
    const int width = outer.width();
    const int height = outer.height();
    const Form& f = *form_;
    // Fixed margins in pixels; an 800-wide window gives a toolbar of 784, an article group of 578
    // and a pane of 562.
    SetWidth(f.toolBar, width - 16);
    SetWidth(f.articleGroup, width - 222);
    // A 600-high window with a 21-high path box and a 20-high status bar gives an article group of
    // 449 and a pane of 425.
    SetHeight(f.articleGroup, height - f.pathBox->height() - f.statusBar->height() - 110);
    // Both groups always share the same height.
    SetHeight(f.contentsGroup, f.articleGroup->height());
    SetWidth(f.pane, f.articleGroup->width() - 16);
    SetHeight(f.pane, f.articleGroup->height() - 24);
    SetHeight(f.contents, f.contentsGroup->height() - 24);
    SetWidth(f.pathBox, width - f.openButton->width() - 32);
    // The open button ends 16 pixels from the right edge, and the path box's width leaves the
    // button and 32 more pixels.
    SetLeft(f.openButton, width - f.openButton->width() - 16);
}

void ReaderWindow::resizeEvent(QResizeEvent* event) {
    // The base class handles the event first, then the controls follow the new size.
    QMainWindow::resizeEvent(event);
    ArrangeReaderControls();
}

void ReaderWindow::closeEvent(QCloseEvent* event) {
    // Unsaved changes that are neither saved nor given up keep the window open.
    if (!MayDropOpenBook()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void ReaderWindow::keyPressEvent(QKeyEvent* event) {
    // Escape closes the window through closeEvent, so its check for unsaved changes still runs.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool ReaderWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only right-button presses on the pane's viewport are taken; their position is mapped from
    // viewport to pane coordinates, which ShowReadingMenu expects.
    if (watched == form_->pane->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::RightButton) {
            ShowReadingMenu(form_->pane->viewport()->mapTo(form_->pane, press->position().toPoint()));
            // Returning true keeps the press from the pane, so its own menu does not open.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void ReaderWindow::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without a local file is not accepted, so no drop follows.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

// The book opens once the drop is over, so that a message box does not
// hold up the program the file was dragged from.
void ReaderWindow::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // A zero-timeout single shot runs after the drop event has returned; the path is captured by
    // value.
    QTimer::singleShot(0, this, [this, path] { ReplaceOpenBook(path); });
}

// The reader's ways into the bar.

FindBar& ReaderWindow::Finder() {
    // Made on first use, as a child of the window, with the open book and this window as the
    // reader it shows hits in.
    if (!findBar_) findBar_ = new FindBar(openBook_, *this, this);
    return *findBar_;
}

void ReaderWindow::FindInBook() { Finder().Open(); }

void ReaderWindow::FindNext() { Finder().GoToNext(); }

void ReaderWindow::FindPrevious() { Finder().GoToPrevious(); }
