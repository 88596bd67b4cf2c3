// SPDX-License-Identifier: GPL-3.0-or-later
#include "properties/kvpropertypanel.h"

#include "app/kverrordialog.h"
#include "app/kvicons.h"
#include "app/kvtreenodes.h"
#include "app/messagedlgcustom.h"
#include "common/rounding.h"
#include "common/webaddress.h"
#include "document/itemedits.h"
#include "properties/kvcolorbutton.h"
#include "properties/kvfloatspinedit.h"
#include "properties/panelrows.h"
#include "properties/wheelwithfocus.h"
#include "json/jsonmembers.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <numbers>

namespace {

constexpr int PanelMargin = 8;
constexpr int FirstTop = 8;
constexpr int IconSize = 16;
constexpr int CaptionLeft = 32;
constexpr int CaptionRowHeight = 20;
constexpr int EditorHeight = 24;
constexpr int ButtonHeight = 26;
constexpr int RowStep = 32;
constexpr double NumberLimit = 9999;
constexpr int SeedLimit = 99999;

// Ensures the loading flag drops again, also when filling fails half-way.
class LoadingScope
{
public:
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

// A long text, a web address above all, is read from its start.
void ShowText(QLineEdit *edit, const std::string &text)
{
    const QString shown = QString::fromStdString(text);
    if (edit->text() == shown)
        return;
    edit->setText(shown);
    edit->setCursorPosition(0);
}

} // namespace

TKVPropertyPanel::TKVPropertyPanel(QWidget *panel, TPanelHost &host)
    : QObject(panel)
    , m_panel(panel)
    , m_host(host)
{
    m_panel->installEventFilter(this);
}

TKVPropertyPanel::~TKVPropertyPanel()
{
    ClearPanel();
}

void TKVPropertyPanel::ClearPanel()
{
    std::vector<Control> controls;
    controls.swap(m_panelControls);
    for (const Control &control : controls)
        delete control.Widget;
}

void TKVPropertyPanel::BuildPanel()
{
    TTreeNodeJSON *node = m_host.SelectedNode();
    if (node == m_panelNode)
        return;
    m_panelNode = node;
    ClearPanel();
    m_panel->setMinimumHeight(0);
    if (!node)
        return;
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);

    m_panelTop = FirstTop;
    for (const TPanelRow &row : PanelRows(node->Kind())) {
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
    LoadPanelValues();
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
        m_panelControls.push_back({widget, nullptr, false});
        widget->show();
    }
    m_panelTop += CaptionRowHeight;
}

QWidget *TKVPropertyPanel::AddPanelEditor(const TPanelRow &row)
{
    const auto changed = [this](QWidget *editor) {
        return [this, editor] { Guarded([&] { PanelValueChanged(editor); }); };
    };
    QWidget *editor = nullptr;
    switch (row.Editor) {
    case TRowEditor::Text:
    case TRowEditor::Words: {
        auto *edit = new QLineEdit(m_panel);
        connect(edit, &QLineEdit::textChanged, this, changed(edit));
        editor = edit;
        break;
    }
    case TRowEditor::Number:
    case TRowEditor::Angle:
    case TRowEditor::Integer: {
        auto *spin = new TKVFloatSpinEdit(m_panel);
        if (row.Editor == TRowEditor::Angle) {
            spin->SetRange(-std::numbers::pi, std::numbers::pi);
            spin->SetSingleStep(0.1);
        } else if (row.Editor == TRowEditor::Integer) {
            spin->SetRange(-SeedLimit, SeedLimit);
            spin->SetDecimals(0);
        } else {
            spin->SetRange(-NumberLimit, NumberLimit);
        }
        connect(spin, &TKVFloatSpinEdit::ValueChanged, this, changed(spin));
        editor = spin;
        break;
    }
    case TRowEditor::Slider: {
        auto *slider = new QSlider(Qt::Horizontal, m_panel);
        slider->setTickPosition(QSlider::TicksBelow);
        WheelOnlyWithFocus(slider);
        connect(slider, &QSlider::valueChanged, this, changed(slider));
        editor = slider;
        break;
    }
    case TRowEditor::CheckBox: {
        auto *check = new QCheckBox(QString::fromUtf8(row.Caption), m_panel);
        connect(check, &QCheckBox::toggled, this, changed(check));
        editor = check;
        break;
    }
    case TRowEditor::Color: {
        auto *swatch = new TKVColorButton(m_panel);
        swatch->OnChange = [this](TKVColorButton *sender) { Guarded([&] { PanelValueChanged(sender); }); };
        editor = swatch;
        break;
    }
    default:
        return nullptr;
    }
    editor->setObjectName(QStringLiteral("PanelEditor%1").arg(row.Tag));
    editor->setAccessibleName(QString::fromUtf8(row.Caption));
    AddControl(editor, &row, EditorHeight);
    return editor;
}

void TKVPropertyPanel::AddPanelButton(const TPanelRow &row)
{
    auto *button = new QPushButton(KVIcons::Panel(row.Icon), QString::fromUtf8(row.Caption), m_panel);
    button->setObjectName(QStringLiteral("PanelButton%1").arg(row.Tag));
    if (*row.Hint) {
        button->setToolTip(QString::fromUtf8(row.Hint));
        button->setAccessibleName(button->toolTip());
    }
    connect(button, &QPushButton::clicked, this, [this, button] { Guarded([&] { PanelControlClick(button); }); });
    AddControl(button, &row, ButtonHeight);
}

void TKVPropertyPanel::AddControl(QWidget *widget, const TPanelRow *row, int height)
{
    widget->setProperty("tag", row->Tag);
    widget->setGeometry(PanelMargin, m_panelTop, m_panel->width() - 2 * PanelMargin, height);
    widget->show();
    m_panelControls.push_back({widget, row, true});
    m_panelTop += RowStep;
}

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

const TKVPropertyPanel::Control *TKVPropertyPanel::ControlOf(const QWidget *widget) const
{
    for (const Control &control : m_panelControls) {
        if (control.Widget == widget)
            return &control;
    }
    return nullptr;
}

QWidget *TKVPropertyPanel::FindPanelControl(int tag) const
{
    for (const Control &control : m_panelControls) {
        if (control.Row && control.Row->Tag == tag)
            return control.Widget;
    }
    return nullptr;
}

QSlider *TKVPropertyPanel::PositionSlider() const
{
    return qobject_cast<QSlider *>(FindPanelControl(PanelTags::PositionSlider));
}

std::optional<int> TKVPropertyPanel::CurrentPosition() const
{
    if (const QSlider *slider = PositionSlider())
        return slider->value();
    return std::nullopt;
}

TFieldContext TKVPropertyPanel::Context() const
{
    const TTreeNodeJSON *node = m_host.SelectedNode();
    const QSlider *slider = PositionSlider();
    return {m_host.Document(), node ? node->JSON : nullptr, node ? node->JSONKey : nullptr,
            slider ? slider->value() : 0};
}

void TKVPropertyPanel::LoadPanelValues()
{
    if (!m_host.SelectedNode())
        return;
    const LoadingScope loading(m_panelLoading);
    for (const Control &control : m_panelControls) {
        if (control.Row)
            LoadValue(control);
    }
}

void TKVPropertyPanel::LoadValue(const Control &control)
{
    const TPanelRow &row = *control.Row;
    const TFieldContext context = Context();
    QWidget *widget = control.Widget;
    switch (row.Editor) {
    case TRowEditor::Text:
        ShowText(static_cast<QLineEdit *>(widget), ReadText(row.Field, context));
        break;
    case TRowEditor::Words:
        ShowText(static_cast<QLineEdit *>(widget), ReadWords(row.Field, context));
        break;
    case TRowEditor::Number:
    case TRowEditor::Angle:
        static_cast<TKVFloatSpinEdit *>(widget)->LoadValue(ReadNumber(row.Field, context));
        break;
    case TRowEditor::Integer:
        static_cast<TKVFloatSpinEdit *>(widget)->LoadValue(RoundHalfEven(ReadNumber(row.Field, context)));
        break;
    case TRowEditor::CheckBox:
        static_cast<QCheckBox *>(widget)->setChecked(ReadBool(row.Field, context));
        break;
    case TRowEditor::Color:
        static_cast<TKVColorButton *>(widget)->SetColorValue(ReadColor(row.Field, context));
        break;
    case TRowEditor::Slider: {
        // A position outside the new range moves to its nearest end.
        const int last = row.Field.Owner == TFieldOwner::PositionList ? PositionList(context)->Count() - 1 : 1;
        static_cast<QSlider *>(widget)->setRange(0, std::max(0, last));
        break;
    }
    default:
        break;
    }
}

void TKVPropertyPanel::PanelValueChanged(QWidget *editor)
{
    if (m_panelLoading)
        return;
    const Control *control = ControlOf(editor);
    if (control && control->Row && m_host.SelectedNode())
        WriteValue(*control);
    m_host.RepaintMap();
}

void TKVPropertyPanel::WriteValue(const Control &control)
{
    const TPanelRow &row = *control.Row;
    const TFieldContext context = Context();
    QWidget *widget = control.Widget;
    switch (row.Editor) {
    case TRowEditor::Text: {
        const QString text = static_cast<QLineEdit *>(widget)->text();
        WriteText(row.Field, context, text.toStdString());
        if (row.Tag == PanelTags::Name)
            m_host.SelectedNode()->setText(0, text);
        break;
    }
    case TRowEditor::Words:
        WriteWords(row.Field, context, static_cast<QLineEdit *>(widget)->text().toStdString());
        break;
    case TRowEditor::Number:
    case TRowEditor::Angle:
        WriteNumber(row.Field, context, static_cast<TKVFloatSpinEdit *>(widget)->Value());
        break;
    case TRowEditor::Integer: {
        const int seed = static_cast<int>(static_cast<TKVFloatSpinEdit *>(widget)->Value());
        WriteNumber(row.Field, context, seed);
        m_host.SeedChanged(seed);
        break;
    }
    case TRowEditor::CheckBox:
        WriteBool(row.Field, context, static_cast<QCheckBox *>(widget)->isChecked());
        break;
    case TRowEditor::Color:
        WriteColor(row.Field, context, static_cast<TKVColorButton *>(widget)->ColorValue());
        break;
    case TRowEditor::Slider:
        LoadPanelValues();
        break;
    default:
        break;
    }
}

void TKVPropertyPanel::PanelControlClick(QWidget *control)
{
    const TTreeNodeJSON *node = m_host.SelectedNode();
    if (!node)
        return;
    const int tag = control->property("tag").toInt();
    const TItemKind kind = node->Kind();
    if (kind == TItemKind::Building && tag == PanelTags::AddPosition) {
        AddPosition();
    } else if (kind == TItemKind::Building && tag == PanelTags::RemovePosition) {
        RemovePosition();
    } else if (kind == TItemKind::MapRoot && control == FindPanelControl(6)) {
        m_host.GenerateTerrain();
        m_host.RepaintMap();
    } else if (kind == TItemKind::GameRoot && control == FindPanelControl(4)) {
        OpenModWebsite();
    }
}

void TKVPropertyPanel::AddPosition()
{
    const TWorldPoint center = m_host.ViewCenter();
    TJSONArray *positions = PositionList(Context());
    AppendPosition(positions, center.x, center.z);
    QSlider *slider = PositionSlider();
    {
        const LoadingScope loading(m_panelLoading);
        slider->setRange(0, positions->Count() - 1);
        slider->setValue(slider->maximum());
    }
    PanelValueChanged(slider);
}

void TKVPropertyPanel::RemovePosition()
{
    const TFieldContext context = Context();
    TJSONArray *positions = PositionList(context);
    if (positions->Count() <= 1)
        return;
    positions->Items.Delete(context.Slider);
    PanelValueChanged(PositionSlider());
}

void TKVPropertyPanel::SetNumber(int tag, double value)
{
    if (auto *editor = qobject_cast<TKVFloatSpinEdit *>(FindPanelControl(tag))) {
        editor->SetValue(value);
        PanelValueChanged(editor);
    }
}

void TKVPropertyPanel::OpenModWebsite()
{
    const QUrl url = WebAddress(QString::fromStdString(GetStr(m_host.Document(), "modwebsite", {})));
    if (url.isEmpty() || !QDesktopServices::openUrl(url))
        ShowMessage(m_panel, BadAddressMessage);
}
