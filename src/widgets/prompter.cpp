// SPDX-License-Identifier: GPL-3.0-or-later
#include "prompter.h"

#include <QBoxLayout>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "messages.h"

namespace {

// A longer list of findings would make a box taller than the screen.
constexpr std::size_t kMostNoticesListed = 5;

// The face the reading pane gets while no face has been chosen.
const QString kSongFace = QStringLiteral("宋体");

bool Slanted(const QString& family, const QString& style) {
    return QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal;
}

// The style of `family` that is slanted or upright as asked and nearest to
// the weight asked for, the plainest (shortest) name of those. Without one
// named, the dialog would preselect the first style it lists, which is
// often an oblique one.
QString StyleOf(const QString& family, bool bold, bool italic) {
    const int wanted = bold ? QFont::Bold : QFont::Normal;
    QString nearest;
    auto nearestDistance = std::make_pair(std::numeric_limits<int>::max(), qsizetype{0});
    for (const QString& style : QFontDatabase::styles(family)) {
        if (Slanted(family, style) != italic) continue;
        const auto distance = std::make_pair(std::abs(QFontDatabase::weight(family, style) - wanted), style.size());
        if (distance < nearestDistance) {
            nearest = style;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The stored values; a size of 0 shows as the size the default height draws.
QFont StartFont(const FontChoice& values) {
    QFont font;
    font.setFamily(values.face.isEmpty() ? kSongFace : values.face);
    if (values.pointSize > 0) font.setPointSize(values.pointSize);
    font.setBold(values.bold);
    font.setItalic(values.italic);
    font.setUnderline(values.underline);
    font.setStrikeOut(values.strikeOut);
    // The dialog lists real faces only; a substituted name such as "宋体"
    // starts it on the face that actually draws it.
    font.setFamily(QFontInfo(font).family());
    font.setStyleName(StyleOf(font.family(), values.bold, values.italic));
    return font;
}

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(32, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// The screen fonts with their effects. QFontDialog offers underline and
// strike-out but no color, so its widget is embedded here above a color
// row of our own.
class FontDialog final : public QDialog {
public:
    explicit FontDialog(const FontChoice& initial)
        : fonts_(new QFontDialog(StartFont(initial), this)), colorButton_(new QPushButton(this)),
          color_(initial.color), defaultHeight_(initial.pointSize <= 0),
          startPointSize_(fonts_->currentFont().pointSize()) {
        setWindowTitle(QStringLiteral("字体"));
        setWindowModality(Qt::ApplicationModal);
        fonts_->setWindowFlags(Qt::Widget);
        fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        auto* colorRow = new QHBoxLayout;
        colorRow->addWidget(new QLabel(QStringLiteral("颜色:"), this));
        colorRow->addWidget(colorButton_);
        colorRow->addStretch();
        colorButton_->setIconSize(QSize(32, 16));
        ShowColor();
        connect(colorButton_, &QPushButton::clicked, this, &FontDialog::PickColor);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* column = new QVBoxLayout(this);
        column->addWidget(fonts_);
        column->addLayout(colorRow);
        column->addWidget(buttons);
    }

    FontChoice Choice() const {
        const QFont font = fonts_->currentFont();
        FontChoice choice;
        choice.face = font.family();
        choice.pointSize = KeptDefaultHeight(font) ? 0 : std::max(font.pointSize(), 0);
        choice.bold = font.weight() >= QFont::Bold;
        choice.italic = font.italic();
        choice.underline = font.underline();
        choice.strikeOut = font.strikeOut();
        choice.color = color_;
        return choice;
    }

private:
    // The dialog shows the default height as the size it draws; a size the
    // user has not changed stays the default height.
    bool KeptDefaultHeight(const QFont& font) const {
        return defaultHeight_ && font.pointSize() == startPointSize_;
    }

    void ShowColor() { colorButton_->setIcon(Swatch(color_)); }

    void PickColor() {
        const QColor picked = QColorDialog::getColor(color_, this);
        if (!picked.isValid()) return;
        color_ = picked;
        ShowColor();
    }

    QFontDialog* fonts_;
    QPushButton* colorButton_;
    QColor color_;
    bool defaultHeight_;
    int startPointSize_;
};

// What a title bar needs besides the caption: the window's icon, its
// buttons and their gaps, with room to spare for larger themes.
constexpr int kTitleBarDecorations = 200;

// Window managers cut a caption that does not fit beside the title bar's
// icon and buttons: a box as narrow as "保存成功!" would show "友情提示!"
// as "…". The box's grid gets a row as wide as the caption needs.
void MakeRoomForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarDecorations;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

class DialogPrompter final : public Prompter {
public:
    void Message(const QString& text, MessageIcon icon) override {
        // No owner window: the box blocks the whole program.
        QMessageBox box(icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::Information,
                        messages::kCaption, text, QMessageBox::Ok);
        box.setWindowModality(Qt::ApplicationModal);
        MakeRoomForCaption(box);
        box.exec();
    }

    SaveAnswer AskToSave(const QString& question) override {
        QMessageBox box(QMessageBox::Question, messages::kCaption, question);
        QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
        QPushButton* dontSave = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        if (box.clickedButton() == save) return SaveAnswer::Save;
        if (box.clickedButton() == dontSave) return SaveAnswer::DontSave;
        return SaveAnswer::Cancel;
    }

    std::optional<QString> ChooseFile(const FileRequest& request) override {
        QFileDialog dialog(nullptr, QString(), request.startFolder, QtFilter(request.filter));
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (!request.initialPath.isEmpty()) dialog.selectFile(request.initialPath);
        dialog.setWindowModality(Qt::ApplicationModal);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override {
        FontDialog dialog(initial);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.Choice();
    }

    std::optional<QColor> ChooseColor(const QColor& initial) override {
        const QColor color = QColorDialog::getColor(initial, nullptr);
        if (!color.isValid()) return std::nullopt;
        return color;
    }
};

DialogPrompter realDialogs;
Prompter* current = &realDialogs;

}  // namespace

QString QtFilter(const QString& filter) {
    const qsizetype bar = filter.indexOf(u'|');
    if (bar < 0) return filter;
    const QString description = filter.left(bar);
    const QString pattern = filter.mid(bar + 1);
    // Qt parts the patterns at spaces; ';' would make one pattern that
    // matches no file.
    const QString qtPattern = QString(pattern).replace(u';', u' ');
    const QString named = u'(' + pattern + u')';
    if (description.endsWith(named)) return description.chopped(named.size()) + u'(' + qtPattern + u')';
    return description + QStringLiteral(" (") + qtPattern + u')';
}

Prompter& Prompts() { return *current; }

QString NoticeLine(const qob::ConversionWarning& warning) {
    // One arg() call for all places, so that a "%2" in a title stays as it is.
    const QString article = QString::number(warning.article + 1);
    const QString title = QString::fromStdString(warning.title);
    const QString path = QString::fromStdString(warning.path);
    switch (warning.kind) {
        case qob::WarningKind::UndecodableBytes:
            return messages::kUndecodableNotice.arg(article, title);
        case qob::WarningKind::ControlCharacters:
            return messages::kControlCharactersNotice.arg(article, title);
        case qob::WarningKind::UnlistedSpineItem:
            return messages::kUnlistedItemNotice.arg(QString::fromStdString(warning.itemId));
        case qob::WarningKind::NotXhtml:
            return messages::kNotXhtmlNotice.arg(path, QString::fromStdString(warning.mediaType));
        case qob::WarningKind::MissingMember:
            return messages::kMissingDocumentNotice.arg(path);
        case qob::WarningKind::CharactersGb18030Lacks:
            return messages::kLostCharactersNotice.arg(article, title, QString::number(warning.count));
    }
    return {};
}

void ShowNotices(const QString& heading, const std::vector<qob::ConversionWarning>& notices) {
    if (notices.empty()) return;
    QStringList lines{heading.arg(notices.size())};
    for (std::size_t n = 0; n < std::min(notices.size(), kMostNoticesListed); ++n) lines << NoticeLine(notices[n]);
    if (notices.size() > kMostNoticesListed) lines << messages::kMoreNotices;
    Prompts().Message(lines.join(u'\n'), MessageIcon::Information);
}

bool SavedOrGivenUp(const std::function<bool()>& save) {
    switch (Prompts().AskToSave(messages::kSaveChanges)) {
        case SaveAnswer::Save:
            return save();
        case SaveAnswer::DontSave:
            return true;
        case SaveAnswer::Cancel:
            break;
    }
    return false;
}

void InstallPrompter(Prompter* prompter) { current = prompter ? prompter : &realDialogs; }
