// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "kvcore/map/mapscene.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPainter;
class TKVDocument;
class TMapRenderer;

// A mouse button event on the map, in the control's pixels.
struct TMapMouseEvent
{
    Qt::MouseButton Button = Qt::NoButton;
    Qt::KeyboardModifiers Modifiers;
    Qt::MouseButtons HeldButtons; // buttons still down after this event
    QPoint Pos;
};

// The map view: holds the view centre and zoom, pans while the left button
// drags, zooms on the wheel about the centre, and reports clicks (a press
// and release that never strayed 10 pixels). With the keyboard focus, which
// it takes by Tab and by click, the arrow keys pan by KeyPanPixels, + and -
// zoom as a wheel notch does, Home centres the view. As the styles do, the
// focus is framed once the keyboard is at work: after Tab or a key, not
// after a click alone, which leaves the picture as it was. It draws the
// document's map items and selection over MapImage, keeping its last picture
// so that a pan or a new selection redraws only what changed; a wheel step
// first shows that picture stretched, and the exact one once the wheel rests.
class TKVMapControl : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ClickDistance = 10;
    static constexpr int KeyPanPixels = 64;

    explicit TKVMapControl(TKVDocument &document, QWidget *parent = nullptr);
    ~TKVMapControl() override;

    const QImage *MapImage = nullptr; // not owned

    double ViewCenter(int index) const { return m_view.ViewCenter(index); }
    void SetViewCenter(int index, double value);
    double Zoom() const { return m_view.Zoom(); }
    void SetZoom(double value) { m_view.SetZoom(value); }

    // Moves the view so that the point is at its centre, as far as the view's
    // limits allow; the zoom stays.
    void CenterOn(TWorldPoint point);
    // The items that a search found, ringed on the map.
    void SetFound(const QSet<const TJSONStreamClass *> &items);
    // The place of the coordinate picked in the coordinates tool, marked on the map.
    void SetPickedCoordinate(std::optional<TWorldPoint> place);

    QPoint WorldToScreen(TWorldPoint world) const { return m_view.WorldToScreen(world, size()); }
    TWorldPoint ScreenToWorld(QPoint pixel) const { return m_view.ScreenToWorld(pixel, size()); }

    // The kinds shown and whether captions stand beside them; the hidden
    // ones are named in a corner. Showing a kind reads its items: a failure
    // there is thrown.
    const TMapLayers &Layers() const { return m_layers; }
    void SetLayers(const TMapLayers &layers);

Q_SIGNALS:
    void MouseDown(const TMapMouseEvent &event);
    void MapClick(const TMapMouseEvent &event);
    // Where the pointer is over the map; nullopt when it has left.
    void PointerMoved(std::optional<QPoint> pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Moves the map's picture by so many pixels, as a drag does.
    void PanByPixels(int dx, int dy);
    // By wheel units: 120 for a notch forwards.
    void ZoomByWheelUnits(int units);
    void DrawFocusFrame(QPainter &painter) const;
    // Reads the shapes anew from the document, the map's own marks and the
    // layers, before the next paint: a paint never reads the document.
    void BuildScene();
    void DocumentChanged();
    void SelectionChanged();
    TMapSelection MapSelection() const;
    // For a screen reader: what is selected and where it stands.
    QString SelectionDescription() const;

    TKVDocument &m_document;
    TViewTransform m_view;
    QPoint m_lastMousePos;
    QPoint m_downMousePos;
    int m_dragDistance = 0;
    bool m_dragging = false;
    std::vector<TMapShape> m_scene;
    TMapSelection m_sceneSelection; // what the scene shows as selected
    // Why the last scene did not read; a document that does not read fails
    // every scene alike until it is mended, and that is told once.
    QString m_sceneFailure;
    // The values of the last scene that the map could not draw by, as told.
    QString m_sceneProblems;
    QSet<const TJSONStreamClass *> m_found;
    std::optional<TWorldPoint> m_pickedCoordinate;
    TMapLayers m_layers;
    QLabel *m_hiddenKinds = nullptr;
    std::unique_ptr<TMapRenderer> m_renderer;
    bool m_wheelTurned = false;   // since the last paint
    QTimer m_wheelRest;           // the exact picture after stretched ones
    bool m_keyboardFocus = false; // the focus frame is shown
};
