// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/properties/kvpropertypanel.h"

#include "kvcore/document/panelrows.h"
#include "kvcore/json/jsonmembers.h"
#include "kvcore/map/rounding.h"
#include "kvcore/properties/webaddress.h"
#include "kvgui/common/kverrordialog.h"
#include "kvgui/common/kvicons.h"
#include "kvgui/common/messagedlgcustom.h"
#include "kvgui/properties/kvcolorbutton.h"
#include "kvgui/properties/kvfloatspinedit.h"
#include "kvgui/properties/wheelwithfocus.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>

#include <exception>
#include <limits>

namespace {

// Layout in panel pixels: a captioned row takes CaptionRowHeight for its icon and caption, then
// RowStep for the editor, 52 px in all. RowStep is 8 px more than EditorHeight, which leaves a gap
// below each editor.
constexpr int PanelMargin = 8;
constexpr int FirstTop = 8;
constexpr int IconSize = 16;
constexpr int CaptionLeft = 32;
constexpr int CaptionRowHeight = 20;
constexpr int EditorHeight = 24;
constexpr int ButtonHeight = 26;
constexpr int RowStep = 32;

// Ensures the loading flag drops again, also when filling fails half-way.
class LoadingScope
{
public:
    // Sets the flag on entry; the destructor sets it false again, also while an exception unwinds.
    explicit LoadingScope(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~LoadingScope() { m_flag = false; }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

// As the panel's child this object is deleted with it. The filter follows the panel's resizes,
// document changes refresh the panel, and selection changes refresh it only when they differ.
TKVPropertyPanel::TKVPropertyPanel(QWidget *panel, TKVDocument &document)
    : QObject(panel)
    , m_panel(panel)
    , m_document(document)
{
    m_panel->installEventFilter(this);
    document.ConnectChanges(this, &TKVPropertyPanel::Refresh);
    document.ConnectView(&TKVDocument::SelectionChanged, this, &TKVPropertyPanel::SelectionChanged);
}

TKVPropertyPanel::~TKVPropertyPanel()
{
    ClearPanel();
}

// The list is swapped out first, so anything that runs while the widgets are being deleted finds
// m_panelControls already empty.
void TKVPropertyPanel::ClearPanel()
{
    std::vector<Control> controls;
    controls.swap(m_panelControls);
    for (const Control &control : controls)
        delete control.Widget;
}

// Records the selection shown, rebuilds the widgets only if the kind or item changed, then reloads
// every value and tells listeners.
void TKVPropertyPanel::Refresh()
{
    m_shownSelection = m_document.Selection();
    BuildPanel();
    LoadPanelValues();
    Q_EMIT Refreshed();
}

void TKVPropertyPanel::SelectionChanged()
{
    // An unchanged selection costs neither a rebuild nor a reload.
    if (m_document.Selection() != m_shownSelection)
        Refresh();
}

void TKVPropertyPanel::BuildPanel()
{
    const TSelection &selection = m_document.Selection();
    // The same kind and item keep the existing widgets, so focus and caret survive; Refresh then
    // reloads only their values.
    if (selection.Kind == m_panelKind && selection.Item == m_panelItem)
        return;
    m_panelKind = selection.Kind;
    m_panelItem = selection.Item;
    ClearPanel();
    // Reset so an empty panel does not keep the height of the rows it had before.
    m_panel->setMinimumHeight(0);
    if (!m_panelKind)
        return;

    m_panelTop = FirstTop;
    for (const TPanelRow &row : PanelRows(*m_panelKind)) {
        // A check box and a button carry their own caption, so only the other editors get an icon
        // and caption row above them.
        switch (row.Editor) {
        case TRowEditor::Gap:
            m_panelTop += row.Gap;
            break;
        case TRowEditor::Button:
            AddPanelButton(row);
            break;
        case TRowEditor::CheckBox:
            AddPanelEditor(row);
            break;
        default:
            AddPanelLabel(QString::fromUtf8(row.Caption), row.Icon);
            AddPanelEditor(row);
            break;
        }
    }
    // Where the panel is shorter than its rows, its host scrolls.
    m_panel->setMinimumHeight(m_panelTop);
    OrderTabs();
}

// New editors join the window's chain at its end: their place in it is set
// whenever they are built.
void TKVPropertyPanel::OrderTabs()
{
    // The chain continues from m_tabAfter. Widgets with no focus, such as the caption labels, are
    // left out of it.
    QWidget *previous = m_tabAfter;
    for (const Control &control : m_panelControls) {
        if (control.Widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control.Widget);
        previous = control.Widget;
    }
}

void TKVPropertyPanel::AddPanelLabel(const QString &caption, int icon)
{
    auto *image = new QLabel(m_panel);
    image->setPixmap(KVIcons::Panel(icon).pixmap(IconSize, IconSize));
    image->setGeometry(PanelMargin, m_panelTop, IconSize, IconSize);
    auto *label = new QLabel(caption, m_panel);
    label->move(CaptionLeft, m_panelTop);
    label->adjustSize();
    for (QWidget *widget : {static_cast<QWidget *>(image), static_cast<QWidget *>(label)}) {
        // Captions are recorded with no row and do not stretch, so loading, clicking and resizing
        // pass them by.
        m_panelControls.push_back({widget, nullptr, false});
        // A widget created in an already shown parent stays hidden until show() is called.
        widget->show();
    }
    m_panelTop += CaptionRowHeight;
}

QWidget *TKVPropertyPanel::AddPanelEditor(const TPanelRow &row)
{
    // Gives each editor a slot of its own, so PanelValueChanged knows which editor changed.
    const auto changed = [this](QWidget *editor) { return [this, editor] { PanelValueChanged(editor); }; };
    QWidget *editor = nullptr;
    switch (row.Editor) {
    case TRowEditor::Text:
    case TRowEditor::Words: {
        auto *edit = new QLineEdit(m_panel);
        // The data file sets no limit; Qt's default of 32,767 would cut a
        // longer text on its next edit.
        edit->setMaxLength(std::numeric_limits<int>::max());
        ConnectAction(edit, &QLineEdit::textChanged, this, changed(edit));
        editor = edit;
        break;
    }
    case TRowEditor::Number:
    case TRowEditor::Angle:
    case TRowEditor::Integer: {
        auto *spin = new TKVFloatSpinEdit(m_panel);
        const TEditorRange range = *EditorRange(row.Editor);
        spin->SetRange(range.Min, range.Max);
        spin->SetSingleStep(range.Step);
        if (row.Editor == TRowEditor::Integer)
            spin->SetDecimals(0);
        ConnectAction(spin, &TKVFloatSpinEdit::ValueChanged, this, changed(spin));
        // A typing that ended beyond the range is passed on as Told.
        connect(spin, &TKVFloatSpinEdit::TypedBeyondRange, this, &TKVPropertyPanel::Told);
        editor = spin;
        break;
    }
    case TRowEditor::Slider: {
        auto *slider = new QSlider(Qt::Horizontal, m_panel);
        slider->setTickPosition(QSlider::TicksBelow);
        WheelOnlyWithFocus(slider);
        ConnectAction(slider, &QSlider::valueChanged, this, changed(slider));
        editor = slider;
        break;
    }
    case TRowEditor::CheckBox: {
        auto *check = new QCheckBox(QString::fromUtf8(row.Caption), m_panel);
        ConnectAction(check, &QCheckBox::toggled, this, changed(check));
        editor = check;
        break;
    }
    case TRowEditor::Color: {
        auto *swatch = new TKVColorButton(m_panel);
        ConnectAction(swatch, &TKVColorButton::ColorChanged, this, changed(swatch));
        editor = swatch;
        break;
    }
    default:
        // No widget is made for any other kind, and no row is added for it.
        return nullptr;
    }
    editor->setObjectName(QStringLiteral("PanelEditor%1").arg(row.Tag));
    // The caption names the editor for a screen reader, even where no label is drawn beside it.
    editor->setAccessibleName(QString::fromUtf8(row.Caption));
    AddControl(editor, &row, EditorHeight);
    return editor;
}

void TKVPropertyPanel::AddPanelButton(const TPanelRow &row)
{
    auto *button = new QPushButton(KVIcons::Panel(row.Icon), QString::fromUtf8(row.Caption), m_panel);
    button->setObjectName(QStringLiteral("PanelButton%1").arg(row.Tag));
    // A hint is used only when it is not an empty C string.
    if (*row.Hint) {
        button->setToolTip(QString::fromUtf8(row.Hint));
        button->setAccessibleName(button->toolTip());
    }
    ConnectAction(button, &QPushButton::clicked, this, [this, button] { PanelControlClick(button); });
    AddControl(button, &row, ButtonHeight);
}

void TKVPropertyPanel::AddControl(QWidget *widget, const TPanelRow *row, int height)
{
    // PanelControlClick finds the row again from this tag.
    widget->setProperty("tag", row->Tag);
    // Spans the panel's width less the margins on both sides; the event filter keeps it so.
    widget->setGeometry(PanelMargin, m_panelTop, m_panel->width() - 2 * PanelMargin, height);
    widget->show();
    m_panelControls.push_back({widget, row, true});
    m_panelTop += RowStep;
}

// Only the width follows the panel; the heights stay. The event is never consumed.
bool TKVPropertyPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Editors and buttons stretch with the panel.
    if (watched == m_panel && event->type() == QEvent::Resize) {
        for (const Control &control : m_panelControls) {
            if (control.Stretches)
                control.Widget->resize(m_panel->width() - 2 * PanelMargin, control.Widget->height());
        }
    }
    return QObject::eventFilter(watched, event);
}

// Linear search; a widget that is not, or no longer, in the list gives null.
const TKVPropertyPanel::Control *TKVPropertyPanel::ControlOf(const QWidget *widget) const
{
    for (const Control &control : m_panelControls) {
        if (control.Widget == widget)
            return &control;
    }
    return nullptr;
}

void TKVPropertyPanel::LoadPanelValues()
{
    if (!m_panelKind)
        return;
    // While loading, PanelValueChanged ignores the change signals that filling the editors raises.
    const LoadingScope loading(m_panelLoading);
    // A row that does not read stops no other row; its failure is reported
    // once they are all filled.
    std::exception_ptr failure;
    for (const Control &control : m_panelControls) {
        // Captions have no row. The editor whose change caused this reload is skipped, so what the
        // user is typing is not overwritten.
        if (!control.Row || control.Widget == m_sendingEditor)
            continue;
        try {
            LoadValue(control);
        } catch (const EInvalidCast &) {
            // Only the first failure is kept. A box that was already closed by an earlier load
            // reports nothing again, so the same bad value is reported once rather than on every
            // refresh.
            if (ShowNotANumber(control) && !failure)
                failure = std::current_exception();
        } catch (const EJSONArrayException &) {
            // A missing position only empties the rows; nothing is rethrown.
            ShowNoPosition(control);
        }
    }
    // Rethrown after every row is filled; LoadingScope still drops the flag during the unwinding.
    if (failure)
        std::rethrow_exception(failure);
}

bool TKVPropertyPanel::ShowNotANumber(const Control &control)
{
    auto *spin = qobject_cast<TKVFloatSpinEdit *>(control.Widget);
    if (!spin)
        return true;
    // Whether the box was closed already, before this load.
    const bool shownBefore = !spin->isEnabledTo(m_panel);
    // Where the holder itself is of the wrong type there is no value to tell
    // of: the editor stays as it was.
    try {
        spin->ShowNotANumber(QString::fromStdString(FieldText(control.Row->Field, m_document.Context())));
    } catch (const EInvalidCast &) {
    }
    return !shownBefore;
}

// An item without a position is no fault of the file the panel need tell
// of: its position's rows stay empty until the + button adds the first.
void TKVPropertyPanel::ShowNoPosition(const Control &control)
{
    if (auto *spin = qobject_cast<TKVFloatSpinEdit *>(control.Widget)) {
        spin->ShowNotANumber(QString());
        spin->setToolTip(QStringLiteral("Még nincs pozíció: a + gomb adja hozzá az elsőt."));
    }
}

void TKVPropertyPanel::LoadValue(const Control &control)
{
    const TPanelRow &row = *control.Row;
    const TFieldContext context = m_document.Context();
    QWidget *widget = control.Widget;
    // An editor that already shows the value is left alone, so the caret
    // stays where the user is typing.
    const auto showText = [widget](const std::string &text) {
        // Text and Words rows always get a QLineEdit in AddPanelEditor, which makes the cast hold.
        auto *edit = static_cast<QLineEdit *>(widget);
        if (const QString shown = QString::fromStdString(text); edit->text() != shown) {
            edit->setText(shown);
            // A long text, a web address above all, is read from its start.
            edit->setCursorPosition(0);
        }
    };
    switch (row.Editor) {
    case TRowEditor::Text:
        showText(ReadText(row.Field, context));
        break;
    case TRowEditor::Words:
        showText(ReadWords(row.Field, context));
        break;
    case TRowEditor::Number:
    case TRowEditor::Angle:
    case TRowEditor::Integer: {
        // The document's value as it is, also beyond the box's range.
        auto *spin = static_cast<TKVFloatSpinEdit *>(widget);
        // For whole numbers the value is rounded half to even, for example 2.5 to 2 and 3.5 to 4.
        double value = ReadNumber(row.Field, context);
        if (row.Editor == TRowEditor::Integer)
            value = RoundHalfEven(value);
        // A box closed for want of a value opens again, whatever it held.
        if (spin->Value() != value || !spin->isEnabledTo(m_panel))
            spin->LoadValue(value);
        break;
    }
    case TRowEditor::CheckBox:
        static_cast<QCheckBox *>(widget)->setChecked(ReadBool(row.Field, context));
        break;
    case TRowEditor::Color:
        static_cast<TKVColorButton *>(widget)->SetColorValue(ReadColor(row.Field, context));
        break;
    case TRowEditor::Slider: {
        // For a position-list field the slider spans every position, 0 to count − 1; for any other
        // field it spans 0 … 1.
        const int last = row.Field.Owner == TFieldOwner::PositionList ? PositionCount(context) - 1 : 1;
        auto *slider = static_cast<QSlider *>(widget);
        // std::max keeps the range at 0 … 0 when there are no positions, instead of an inverted
        // one.
        slider->setRange(0, std::max(0, last));
        slider->setValue(context.Slider);
        break;
    }
    default:
        break;
    }
}

// Changes raised by loading are ignored. m_sendingEditor names this editor for the whole edit, so
// the reload that the document change sets off skips it; the rollback clears it afterwards.
void TKVPropertyPanel::PanelValueChanged(QWidget *editor)
{
    if (m_panelLoading)
        return;
    const Control *control = ControlOf(editor);
    if (!control || !control->Row || !m_panelKind)
        return;
    const TPanelRow &row = *control->Row;
    const QScopedValueRollback sending(m_sendingEditor, editor);
    switch (row.Editor) {
    case TRowEditor::Text:
    case TRowEditor::Words:
        m_document.EditField(row, static_cast<QLineEdit *>(editor)->text().toStdString());
        break;
    case TRowEditor::Number:
    case TRowEditor::Angle:
        m_document.EditField(row, static_cast<TKVFloatSpinEdit *>(editor)->Value());
        break;
    case TRowEditor::Integer:
        m_document.EditField(row, static_cast<TKVFloatSpinEdit *>(editor)->Value());
        break;
    case TRowEditor::CheckBox:
        m_document.EditField(row, static_cast<QCheckBox *>(editor)->isChecked(), false);
        break;
    case TRowEditor::Color:
        m_document.EditField(row, static_cast<TKVColorButton *>(editor)->ColorValue(), false);
        break;
    case TRowEditor::Slider:
        // The slider chooses which position is shown; it does not edit a field.
        m_document.SetPosition(static_cast<QSlider *>(editor)->value());
        break;
    default:
        break;
    }
}

void TKVPropertyPanel::PanelControlClick(QWidget *control)
{
    if (!m_panelKind)
        return;
    // The row is looked up again from the tag; an unknown tag acts as no action.
    const TPanelRow *row = PanelRow(*m_panelKind, control->property("tag").toInt());
    switch (row ? row->Action : TPanelAction::None) {
    case TPanelAction::AddPosition:
        Q_EMIT AddPositionRequested();
        break;
    case TPanelAction::RemovePosition:
        m_document.RemovePosition();
        break;
    case TPanelAction::GenerateTerrain:
        Q_EMIT GenerateTerrainRequested();
        break;
    case TPanelAction::OpenWebsite:
        OpenModWebsite();
        break;
    case TPanelAction::None:
        break;
    }
}

void TKVPropertyPanel::OpenModWebsite()
{
    const QUrl url = WebAddress(QString::fromStdString(GetStr(m_document.Root(), "modwebsite", {})));
    // An empty address, or one the desktop cannot open, gives the same message.
    if (url.isEmpty() || !QDesktopServices::openUrl(url))
        ShowMessage(m_panel, BadAddressMessage);
}
