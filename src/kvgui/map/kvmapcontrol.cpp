// SPDX-License-Identifier: GPL-3.0-or-later
#include "kvgui/map/kvmapcontrol.h"

#include "kvcore/document/kvdocument.h"
#include "kvcore/document/sections.h"
#include "kvcore/map/itemmappoint.h"
#include "kvcore/map/maprenderer.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

TMapMouseEvent MapMouseEvent(const QMouseEvent *event)
{
    return {event->button(), event->modifiers(), event->buttons(), event->position().toPoint()};
}

// Wheel units of one standard notch are 120; 500 units double the zoom.
constexpr int WheelNotch = 120;
constexpr double WheelUnitsPerZoom = 500.0;
// Notches of one turn of the wheel come closer together than this.
constexpr int WheelRestMs = 120;
constexpr int FocusFrameWidth = 2;
constexpr int HiddenKindsMargin = 4;

} // namespace

TKVMapControl::TKVMapControl(TKVDocument &document, QWidget *parent)
    : QWidget(parent)
    , m_document(document)
    , m_renderer(std::make_unique<TMapRenderer>())
{
    // Drag distance is tracked on every move, with or without a button down.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Térkép"));
    m_wheelRest.setSingleShot(true);
    m_wheelRest.setInterval(WheelRestMs);
    connect(&m_wheelRest, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // A kind hidden in an earlier session must not look like a kind with no
    // items: the corner says which are hidden.
    m_hiddenKinds = new QLabel(this);
    m_hiddenKinds->setObjectName(QStringLiteral("KVHiddenKinds"));
    m_hiddenKinds->setAutoFillBackground(true);
    m_hiddenKinds->setBackgroundRole(QPalette::ToolTipBase);
    m_hiddenKinds->setForegroundRole(QPalette::ToolTipText);
    m_hiddenKinds->setMargin(2);
    m_hiddenKinds->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hiddenKinds->move(HiddenKindsMargin, HiddenKindsMargin);
    m_hiddenKinds->hide();
    document.ConnectChanges(this, &TKVMapControl::DocumentChanged);
    document.ConnectView(&TKVDocument::SelectionChanged, this, &TKVMapControl::SelectionChanged);
    BuildScene();
}

TKVMapControl::~TKVMapControl() = default;

void TKVMapControl::SetLayers(const TMapLayers &layers)
{
    if (layers == m_layers)
        return;
    m_layers = layers;
    QStringList hidden;
    for (const TMapLayerRow &row : MapLayerRows) {
        if (!layers.Shows(row.Kind))
            hidden.append(QString::fromUtf8(row.Caption).remove(u'&'));
    }
    m_hiddenKinds->setText(QStringLiteral("Rejtve (Nézet): ") + hidden.join(QStringLiteral(", ")));
    m_hiddenKinds->adjustSize();
    m_hiddenKinds->setVisible(!hidden.isEmpty());
    update();
    BuildScene();
}

// The scene is the whole document's: a step of a thousand edits reads it
// once, when the step is whole (see ConnectChanges), not once for each edit.
void TKVMapControl::DocumentChanged()
{
    BuildScene();
    update();
}

// A large document's scene takes long to read: a new selection that shows
// alike, such as the fixed node a load leaves selected, keeps it.
void TKVMapControl::SelectionChanged()
{
    if (m_sceneFailure.isEmpty() && ShowsAlike(m_sceneSelection, MapSelection()))
        return;
    DocumentChanged();
}

TMapSelection TKVMapControl::MapSelection() const
{
    const TSelection &selected = m_document.Selection();
    TMapSelection selection{.Kind = selected.Kind,
                            .Item = selected.Item,
                            .Also = {},
                            .Current = m_document.SelectedPosition(),
                            .Coordinate = m_pickedCoordinate,
                            .Found = m_found};
    for (const TJSONStreamClass *item : m_document.AlsoSelected())
        selection.Also.insert(item);
    return selection;
}

void TKVMapControl::BuildScene()
{
    // Shapes point into the document: none of an older scene may outlive a
    // scene that did not read.
    m_scene.clear();
    m_sceneSelection = MapSelection();
    std::vector<std::string> problems;
    try {
        m_scene = BuildMapScene(m_document.Root(), m_sceneSelection, m_layers, &problems);
        setAccessibleDescription(SelectionDescription());
        m_sceneFailure.clear();
    } catch (const std::exception &failure) {
        // Thrown on to the step that changed the document, unless it is the
        // failure of the last scene once more.
        if (const QString message = QString::fromUtf8(failure.what());
            std::exchange(m_sceneFailure, message) != message)
            throw;
        return;
    }
    // The values the map draws as 0 are told once, not at every change that
    // draws the map again; the map shows every other item meanwhile.
    QStringList told;
    for (const std::string &problem : problems)
        told.append(QString::fromStdString(problem));
    if (const QString message = told.join(QLatin1Char('\n'));
        std::exchange(m_sceneProblems, message) != message && !message.isEmpty())
        throw std::runtime_error(message.toStdString());
}

QString TKVMapControl::SelectionDescription() const
{
    const TSelection &selected = m_document.Selection();
    if (!selected.Item)
        return QStringLiteral("Nincs kijelölt elem.");
    QString text = QStringLiteral("Kijelölve: ")
                   + QString::fromStdString(ItemCaption(*selected.Kind, selected.Item, selected.Key));
    if (const std::optional<TWorldPoint> at = ItemMapPoint(*selected.Kind, selected.Item, selected.Position)) {
        const QLocale numbers = QLocale::c();
        text += QStringLiteral(", x: %1, z: %2").arg(numbers.toString(at->x, 'f', 2), numbers.toString(at->z, 'f', 2));
    }
    return text;
}

void TKVMapControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage none;
    const QImage &mapImage = MapImage ? *MapImage : none;
    const QImage *picture = std::exchange(m_wheelTurned, false)
                                ? m_renderer->Stretch(size(), devicePixelRatioF(), m_view, mapImage)
                                : nullptr;
    if (picture)
        m_wheelRest.start();
    else
        picture = &m_renderer->Render(size(), devicePixelRatioF(), m_view, mapImage, m_scene);
    painter.drawImage(0, 0, *picture);
    if (hasFocus() && m_keyboardFocus)
        DrawFocusFrame(painter);
}

void TKVMapControl::DrawFocusFrame(QPainter &painter) const
{
    painter.setPen(
        QPen(palette().color(QPalette::Highlight), FocusFrameWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const int inset = FocusFrameWidth / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset - 1, -inset - 1));
}

void TKVMapControl::SetViewCenter(int index, double value)
{
    m_view.SetViewCenter(index, value);
}

void TKVMapControl::CenterOn(TWorldPoint point)
{
    m_view.SetViewCenter(0, point.x);
    m_view.SetViewCenter(1, point.z);
    update();
}

void TKVMapControl::SetFound(const QSet<const TJSONStreamClass *> &items)
{
    if (items == m_found)
        return;
    m_found = items;
    update();
    BuildScene();
}

void TKVMapControl::SetPickedCoordinate(std::optional<TWorldPoint> place)
{
    m_pickedCoordinate = place;
    update();
    BuildScene();
}

void TKVMapControl::mousePressEvent(QMouseEvent *event)
{
    const TMapMouseEvent mapEvent = MapMouseEvent(event);
    Q_EMIT MouseDown(mapEvent);
    if (mapEvent.Button == Qt::LeftButton)
        m_dragging = true;
    m_lastMousePos = mapEvent.Pos;
    m_downMousePos = mapEvent.Pos;
    m_dragDistance = 0;
}

void TKVMapControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging)
        PanByPixels(pos.x() - m_lastMousePos.x(), pos.y() - m_lastMousePos.y());
    m_lastMousePos = pos;
    Q_EMIT PointerMoved(pos);
    m_dragDistance =
        std::max(m_dragDistance, std::abs(pos.x() - m_downMousePos.x()) + std::abs(pos.y() - m_downMousePos.y()));
}

void TKVMapControl::mouseReleaseEvent(QMouseEvent *event)
{
    const TMapMouseEvent mapEvent = MapMouseEvent(event);
    if (mapEvent.Button == Qt::LeftButton)
        m_dragging = false;
    if (m_dragDistance < ClickDistance)
        Q_EMIT MapClick(mapEvent);
}

void TKVMapControl::wheelEvent(QWheelEvent *event)
{
    ZoomByWheelUnits(event->angleDelta().y());
    event->accept();
}

void TKVMapControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        PanByPixels(KeyPanPixels, 0);
        break;
    case Qt::Key_Right:
        PanByPixels(-KeyPanPixels, 0);
        break;
    case Qt::Key_Up:
        PanByPixels(0, KeyPanPixels);
        break;
    case Qt::Key_Down:
        PanByPixels(0, -KeyPanPixels);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: // '+' without Shift on many keyboards
        ZoomByWheelUnits(WheelNotch);
        break;
    case Qt::Key_Minus:
        ZoomByWheelUnits(-WheelNotch);
        break;
    case Qt::Key_Home:
        CenterOn({});
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!std::exchange(m_keyboardFocus, true))
        update();
}

void TKVMapControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                      || event->reason() == Qt::ShortcutFocusReason;
    update();
}

void TKVMapControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}

void TKVMapControl::PanByPixels(int dx, int dy)
{
    m_view.SetViewCenter(0, m_view.ViewCenter(0) + dy / m_view.Zoom());
    m_view.SetViewCenter(1, m_view.ViewCenter(1) + dx / m_view.Zoom());
    update();
}

void TKVMapControl::ZoomByWheelUnits(int units)
{
    m_view.SetZoom(m_view.Zoom() + (units / WheelUnitsPerZoom) * m_view.Zoom());
    m_wheelTurned = true;
    update();
}

void TKVMapControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT PointerMoved(std::nullopt);
}
