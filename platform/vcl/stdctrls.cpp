/*
 * Builds the layer's label, edit, combo box, memo and group box controls over Qt widgets,
 * converting text between code page 936 Strings and QStrings at each crossing. Combo rows and memo
 * lines are TStrings adapters that read and write the widgets directly and hold no copy of their
 * own. A combo box keeps its own itemIndex_, which its row adapter, its signals and SetItemIndex
 * keep in step. Memo lines work on the CR LF form of the memo's text and write the whole text back
 * after each change. The table at the end publishes each class's property names for the layout.
 */
#include "platform/vcl/stdctrls.h"

#include "platform/vcl/drop_down_list.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/layout.h"
#include "platform/vcl/memo_editor.h"
#include "platform/vcl/one_line_input.h"
#include "platform/vcl/qt_text.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

// -------------------------------------------------------------------- TLabel

TLabel::TLabel(TComponent* owner) : TLabel(owner, new QLabel) {}

TLabel::TLabel(TComponent* owner, QWidget* widget) : TControl(owner, widget)
{
    // Plain text, so a caption that looks like markup shows as written; the casts require the
    // widget to be a QLabel.
    static_cast<QLabel*>(widget)->setTextFormat(Qt::PlainText);
    // Text from the top left, as a Windows label draws it.
    static_cast<QLabel*>(widget)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBounds(0, 0, 65, 13);
}

void TLabel::SetTextValue(const String& text)
{
    TControl::SetTextValue(text);
    if (auto* label = static_cast<QLabel*>(Widget()))
        label->setText(ToQString(text));
    AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::AdjustSize()
{
    if (!autoSize_ || !Widget())
        return;
    QSize size = Widget()->sizeHint();
    // Qt draws the underline from the first whole pixel below the font's
    // underline position, which for some fonts lies below the character
    // cell; an underlined label leaves room for it.
    const QFont font = Widget()->font();
    if (font.underline()) {
        const QFontMetricsF metrics(font);
        // This gives the pixels the underline reaches past the descent: with underlinePos 1.4,
        // lineWidth 1 and descent 2, ceil(1.4) + 1 - 2 gives 1, so the label grows one pixel; a
        // negative result adds nothing.
        const qreal below = std::ceil(metrics.underlinePos()) + metrics.lineWidth() - metrics.descent();
        size.rheight() += std::max(0, static_cast<int>(std::ceil(below)));
    }
    // Only the size changes; the label keeps its left and top.
    SetBounds(Left(), Top(), size.width(), size.height());
}

void TLabel::SetWordWrap(bool wordWrap)
{
    if (auto* label = static_cast<QLabel*>(Widget()))
        label->setWordWrap(wordWrap);
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent)
{
    // A transparent label skips filling its background, so its parent shows through.
    if (Widget())
        Widget()->setAutoFillBackground(!transparent);
}

// --------------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner, new OneLineInput)
{
    SetBounds(0, 0, 121, 21);
}

String TEdit::GetText() const
{
    const auto* edit = static_cast<const QLineEdit*>(Widget());
    return edit ? FromQString(edit->text()) : String();
}

void TEdit::SetTextValue(const String& text)
{
    // Text set by the program goes straight to setText, whole, without the filtering OneLineInput
    // applies to user input.
    if (auto* edit = static_cast<QLineEdit*>(Widget()))
        edit->setText(ToQString(text));
}

void TEdit::SetReadOnly(bool readOnly)
{
    if (auto* edit = static_cast<QLineEdit*>(Widget()))
        edit->setReadOnly(readOnly);
}

// ----------------------------------------------------------------- TComboBox

// The rows of a combo box, kept in its widget.
class ComboItems : public TStrings {
public:
    explicit ComboItems(TComboBox* combo) : combo_(combo) {}

    Integer Count() const override { return Box() ? static_cast<Integer>(Box()->count()) : 0; }
    String Get(Integer index) const override
    {
        Check(index, Count());
        return FromQString(Box()->itemText(index));
    }
    void Put(Integer index, const String& text) override
    {
        Check(index, Count());
        Box()->setItemText(index, ToQString(text));
    }
    void Insert(Integer index, const String& text) override
    {
        // A limit of Count() + 1 allows inserting at the end, which appends.
        Check(index, Count() + 1);
        // The edit field's text is saved before the row change and restored by Keep.
        const QString edit = Box()->currentText();
        Box()->insertItem(index, ToQString(text));
        // The selected row shifts with rows inserted at or before it: with itemIndex_ 2, inserting
        // at 1 or 2 makes it 3, and inserting at 3 leaves it.
        if (combo_->itemIndex_ >= index)
            ++combo_->itemIndex_;
        Keep(edit);
    }
    void Delete(Integer index) override
    {
        Check(index, Count());
        const QString edit = Box()->currentText();
        Box()->removeItem(index);
        // Deleting the selected row clears the selection, and deleting a row before it shifts it
        // down: with itemIndex_ 2, deleting 2 gives -1, deleting 0 gives 1, and deleting 3 leaves
        // 2.
        if (combo_->itemIndex_ == index)
            combo_->itemIndex_ = -1;
        else if (combo_->itemIndex_ > index)
            --combo_->itemIndex_;
        Keep(edit);
    }
    void Clear() override
    {
        if (!Box())
            return;
        const QString edit = Box()->currentText();
        Box()->clear();
        combo_->itemIndex_ = -1;
        Keep(edit);
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(combo_->Widget()); }
    static void Check(Integer index, Integer limit)
    {
        if (index < 0 || index >= limit)
            throw EListError(index);
    }
    // Changing the rows leaves the edit field's text as it was.
    void Keep(const QString& edit)
    {
        // Only an editable box has an edit field to restore.
        if (Box()->isEditable())
            Box()->lineEdit()->setText(edit);
    }

    TComboBox* combo_;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner, new QComboBox), items_(std::make_unique<ComboItems>(this))
{
    auto* box = static_cast<QComboBox*>(Widget());
    // activated comes from the user's choices only, so SetItemIndex sets itemIndex_ itself.
    QObject::connect(box, &QComboBox::activated, box, [this](int index) { itemIndex_ = index; });
    MakeWindowsDropDownList(box);
    SetBounds(0, 0, 145, 21);
    // Starting as csDropDown installs the OneLineInput edit field right away.
    SetStyle(csDropDown);
}

TComboBox::~TComboBox() = default;

void TComboBox::SetStyle(TComboBoxStyle style)
{
    auto* box = static_cast<QComboBox*>(Widget());
    if (!box)
        return;
    // A drop-down list has no edit field; csDropDown and csSimple both take the editable path
    // below.
    if (style == csDropDownList) {
        box->setEditable(false);
        return;
    }
    // The edit field is a one-line input of our own, given each time the
    // box becomes editable. Its keys reach the box first, which holds the
    // focus for it.
    if (box->lineEdit() && box->lineEdit() == preparedEdit_)
        return;
    auto* edit = new OneLineInput;
    box->setLineEdit(edit);
    preparedEdit_ = edit;
    // Enter in the field adds no row, as in a Windows combo box.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, typing does not complete from the rows.
    box->setCompleter(nullptr);
    // textEdited comes from user edits only, so typing drops the selection to -1 while text set by
    // the program does not.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] { itemIndex_ = -1; });
}

void TComboBox::SetDropDownCount(Integer count)
{
    // Sets how many rows the drop-down list shows before it scrolls.
    if (auto* box = static_cast<QComboBox*>(Widget()))
        box->setMaxVisibleItems(count);
}

void TComboBox::SetItemIndex(Integer index)
{
    auto* box = static_cast<QComboBox*>(Widget());
    if (!box)
        return;
    // Any index outside the rows, -1 included, clears the selection and an editable box's field:
    // index 5 in a three-row box ends at -1.
    if (index < 0 || index >= box->count()) {
        itemIndex_ = -1;
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->lineEdit()->setText(QString());
        return;
    }
    itemIndex_ = index;
    box->setCurrentIndex(index);
    if (box->isEditable())
        box->lineEdit()->setText(box->itemText(index));
}

String TComboBox::GetText() const
{
    const auto* box = static_cast<const QComboBox*>(Widget());
    // In an editable box currentText is the field's text; otherwise it is the current row's text.
    return box ? FromQString(box->currentText()) : String();
}

void TComboBox::SetTextValue(const String& text)
{
    auto* box = static_cast<QComboBox*>(Widget());
    if (!box)
        return;
    // Text typed in selects no row; a box without an edit field looks the text up instead, and
    // SetItemIndex turns a miss (-1) into no selection and a match into that row.
    itemIndex_ = -1;
    if (box->isEditable())
        box->lineEdit()->setText(ToQString(text));
    else
        SetItemIndex(box->findText(ToQString(text), Qt::MatchExactly));
}

// --------------------------------------------------------------------- TMemo

namespace {

// A memo's text with CR LF breaks.
std::string MemoText(const MemoEditor* editor)
{
    if (!editor)
        return {};
    const std::string text = FromQString(editor->Text()).bytes();
    std::string result;
    // Leaves room for one added CR byte per sixteen bytes; the string grows past that if needed.
    result.reserve(text.size() + text.size() / 16);
    // The conversion to code page 936 comes first, and then each LF byte becomes CR LF.
    for (char c : text) {
        if (c == '\n')
            result += "\r\n";
        else
            result += c;
    }
    return result;
}

// The byte offset in `text` where line `line` starts, or npos.
std::size_t LineStart(const std::string& text, Integer line)
{
    std::size_t position = 0;
    for (Integer i = 0; i < line; ++i) {
        const std::size_t found = text.find("\r\n", position);
        if (found == std::string::npos)
            return std::string::npos;
        position = found + 2;
    }
    return position;
}

} // namespace

// The lines of a memo: its text between the line breaks. An empty last line
// (after a final break) is not counted, so adding lines appends "line CR LF".
class MemoLines : public TStrings {
public:
    explicit MemoLines(TMemo* memo) : memo_(memo) {}

    Integer Count() const override
    {
        const std::string text = memo_->Text().bytes();
        if (text.empty())
            return 0;
        Integer breaks = 0;
        for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2))
            ++breaks;
        // A final break ends the last line rather than starting an empty one: a CR LF b CR LF
        // counts 2 lines, as does a CR LF b, and a lone CR LF counts 1.
        const bool endsWithBreak = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
        return endsWithBreak ? breaks : breaks + 1;
    }

    String Get(Integer index) const override
    {
        Check(index, Count());
        const std::string text = memo_->Text().bytes();
        const std::size_t start = LineStart(text, index);
        const std::size_t end = text.find("\r\n", start);
        // A last line with no break after it runs to the end of the text.
        return String(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }

    void Put(Integer index, const String& line) override
    {
        Check(index, Count());
        std::string text = memo_->Text().bytes();
        const std::size_t start = LineStart(text, index);
        const std::size_t end = text.find("\r\n", start);
        // Only the line's own bytes are replaced; its break stays.
        text.replace(start, (end == std::string::npos ? text.size() : end) - start, line.bytes());
        // Every change writes the whole text back through the memo.
        memo_->SetText(String(std::move(text)));
    }

    void Insert(Integer index, const String& line) override
    {
        Check(index, Count() + 1);
        std::string text = memo_->Text().bytes();
        const std::size_t start = LineStart(text, index);
        // When the text ends with a break, LineStart(Count()) is the text's end and the new line
        // goes in with a break after it; empty text becomes the line and CR LF.
        if (start != std::string::npos)
            text.insert(start, line.bytes() + "\r\n");
        else
            text += "\r\n" + line.bytes();  // after a last line without a break
        memo_->SetText(String(std::move(text)));
    }

    void Delete(Integer index) override
    {
        Check(index, Count());
        std::string text = memo_->Text().bytes();
        const std::size_t start = LineStart(text, index);
        const std::size_t end = text.find("\r\n", start);
        if (end != std::string::npos)
            text.erase(start, end + 2 - start);
        else if (start >= 2)
            text.erase(start - 2);
        else
            text.clear();
        memo_->SetText(String(std::move(text)));
    }

    void Clear() override { memo_->SetText(String()); }

    String Text() const override { return memo_->Text(); }
    void SetText(const String& text) override { memo_->SetText(text); }

private:
    static void Check(Integer index, Integer limit)
    {
        if (index < 0 || index >= limit)
            throw EListError(index);
    }

    TMemo* memo_;
};

TMemo::TMemo(TComponent* owner) : TWinControl(owner, new MemoEditor), lines_(std::make_unique<MemoLines>(this))
{
    // A new memo is 185 by 89, wraps words and shows no scroll bars.
    SetBounds(0, 0, 185, 89);
    SetWordWrap(true);
    SetScrollBars(ssNone);
}

TMemo::~TMemo() = default;

String TMemo::GetText() const
{
    return String(MemoText(static_cast<const MemoEditor*>(Widget())));
}

void TMemo::SetTextValue(const String& text)
{
    auto* editor = static_cast<MemoEditor*>(Widget());
    if (!editor)
        return;
    // Every line end (CR LF, lone CR, lone LF) is one break.
    const std::string& bytes = text.bytes();
    std::string plain;
    plain.reserve(bytes.size());
    // Every line end becomes one LF: a CR CR LF b gives a LF LF b, and a lone LF is copied as it
    // is.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            plain += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            plain += bytes[i];
        }
    }
    editor->SetText(ToQString(String(std::move(plain))));
}

void TMemo::SetMaxLength(Integer length)
{
    // The limit is kept here and passed to the editor, which counts it in code page 936 bytes, 0
    // meaning none.
    maxLength_ = length;
    if (auto* editor = static_cast<MemoEditor*>(Widget()))
        editor->SetByteLimit(length);
}

void TMemo::SetWordWrap(bool wordWrap)
{
    if (auto* editor = static_cast<MemoEditor*>(Widget()))
        editor->SetWordWrap(wordWrap);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars)
{
    auto* editor = static_cast<MemoEditor*>(Widget());
    if (!editor)
        return;
    const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
    const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
    // Each bar is either always shown or never shown, so ssNone hides both.
    editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetReadOnly(bool readOnly)
{
    if (auto* editor = static_cast<MemoEditor*>(Widget()))
        editor->setReadOnly(readOnly);
}

// ----------------------------------------------------------------- TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox)
{
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::SetTextValue(const String& text)
{
    TWinControl::SetTextValue(text);
    if (auto* box = static_cast<QGroupBox*>(Widget()))
        box->setTitle(ToQString(text));
}

// ------------------------------------------------------------ the layout names

namespace {

// Maps the ScrollBars names in a layout to their values.
const std::map<std::string, long long> kScrollStyles = {
    {"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}};

// Runs at static initialisation; each Publish names a class and its parent, with the setters the
// layout loader calls for each property.
const bool registered =
    Publish<TLabel>("TLabel", "TControl")
        .Property("Caption", &TControl::SetCaption)
        .Property("AutoSize", &TLabel::SetAutoSize)
        .Property("WordWrap", &TLabel::SetWordWrap)
        .Property("Transparent", &TLabel::SetTransparent)
        .Done()
    && Publish<TEdit>("TEdit", "TWinControl")
           .Property("Text", &TControl::SetText)
           .Property("ReadOnly", &TEdit::SetReadOnly)
           .Done()
    && Publish<TComboBox>("TComboBox", "TWinControl")
           .Enum("Style", &TComboBox::SetStyle, {{"csDropDown", csDropDown}, {"csSimple", csSimple}, {"csDropDownList", csDropDownList}})
           .Strings("Items", &TComboBox::Items)
           .Property("ItemIndex", &TComboBox::SetItemIndex)
           .Property("Text", &TControl::SetText)
           .Property("DropDownCount", &TComboBox::SetDropDownCount)
           .Done()
    && Publish<TMemo>("TMemo", "TWinControl")
           .Strings("Lines", &TMemo::Lines)
           .Property("MaxLength", &TMemo::SetMaxLength)
           .Property("WordWrap", &TMemo::SetWordWrap)
           .Enum("ScrollBars", &TMemo::SetScrollBars, kScrollStyles)
           .Property("ReadOnly", &TMemo::SetReadOnly)
           .Done()
    && Publish<TGroupBox>("TGroupBox", "TWinControl").Property("Caption", &TControl::SetCaption).Done();

} // namespace
