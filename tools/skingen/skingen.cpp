// Draws every picture the scene loads, for both skins, into
// <out>/skin1/... and <out>/skin2/..., and writes <out>/manifest.txt (name,
// size, purpose) so page authors can find the names. Skin 1 is dark glass
// with cyan light, skin 2 dark brushed metal with amber light.
//
// Usage: r5_skingen <output folder>   (run with QT_QPA_PLATFORM=offscreen)

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtMath>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Holds everything that separates the two skins; every draw function takes one and chooses colours
// and outline style only from it. The brace list in kSkins fills the fields in declaration order,
// so reordering them here reorders the meaning of every colour there.
struct Skin
{
    // Folder number: main writes this skin's pictures under "skin<no>", so kSkins entries must
    // keep the numbers 1 and 2 distinct.
    int no;
    bool metal;            // brushed metal and chamfered corners, else glass and rounded corners
    QColor accent;         // the skin's light
    QColor accentHi;       // hover / selected light
    QColor accentDeep;     // dark tint of the light
    // Top and bottom colours of the window body's vertical gradient; drawBackground replaces their
    // alpha with 248 and 250.
    QColor bodyTop;
    QColor bodyBottom;
    // The alpha given here (235 or 245) is often replaced by callers through withAlpha, which sets
    // alpha instead of scaling it.
    QColor panelTop;
    QColor panelBottom;
    QColor edge;           // resting edge of controls
    QColor glyph;          // resting icon colour
};

// main loops over this array, so adding an entry here adds a whole third set of pictures under the
// next skin folder.
const Skin kSkins[] = {
    {1, false, QColor(0, 229, 255), QColor(150, 250, 255), QColor(0, 70, 90),
     QColor(14, 30, 42), QColor(4, 9, 14), QColor(18, 40, 54, 235), QColor(7, 16, 24, 235),
     QColor(60, 120, 140), QColor(170, 200, 210)},
    {2, true, QColor(255, 170, 20), QColor(255, 214, 120), QColor(96, 58, 0),
     QColor(48, 48, 50), QColor(18, 18, 19), QColor(64, 64, 66, 245), QColor(30, 30, 32, 245),
     QColor(120, 112, 100), QColor(200, 196, 188)},
};

// The colour arrives by value, so the caller's colour is untouched; the alpha is replaced, not
// multiplied, so withAlpha(panelTop, 200) gives 200 whatever panelTop's own alpha was.
QColor withAlpha(QColor c, int a)
{
    c.setAlpha(a);
    return c;
}

// ---------------------------------------------------------------- shapes

// The skin's outline of a plate: rounded for glass, chamfered for metal.
QPainterPath plate(const Skin &s, const QRectF &r, qreal k)
{
    // For glass, k is the corner radius; for metal it is the length cut off each corner.
    QPainterPath p;
    if (!s.metal) {
        p.addRoundedRect(r, k, k);
        return p;
    }
    // The cut is capped at half the shorter side so opposite cuts can at most meet: a 30 x 20 rect
    // asked for k = 16 gets c = 10.
    const qreal c = qMin(k, qMin(r.width(), r.height()) / 2.0);
    // Traces the eight-sided outline clockwise, starting just after the top-left cut and ending at
    // the start of that cut.
    p.moveTo(r.left() + c, r.top());
    p.lineTo(r.right() - c, r.top());
    p.lineTo(r.right(), r.top() + c);
    p.lineTo(r.right(), r.bottom() - c);
    p.lineTo(r.right() - c, r.bottom());
    p.lineTo(r.left() + c, r.bottom());
    p.lineTo(r.left(), r.bottom() - c);
    p.lineTo(r.left(), r.top() + c);
    p.closeSubpath();
    return p;
}

// Horizontal brush marks of metal, drawn inside the current clip.
void brush(QPainter &p, const QRectF &r, quint32 seed, int strength)
{
    // A fixed seed makes the same marks on every run, so rebuilt pictures come out the same.
    QRandomGenerator rng(seed);
    p.save();
    // One mark per device pixel row, so a picture drawn at 2x gets finer marks.
    const qreal row = 1.0 / qMax<qreal>(1.0, p.transform().m22());
    // y starts at the truncated top and stops before the truncated bottom, so a fractional last
    // row gets no marks.
    for (qreal y = int(r.top()); y < int(r.bottom()); y += row) {
        // bounded(3) yields 0 to 2, so each row gets one to three marks.
        const int n = 1 + int(rng.bounded(3));
        for (int i = 0; i < n; ++i) {
            // A mark starts anywhere across the width and is 20 to 20 + width/2 long, so it often
            // runs past the right side; the caller's clip cuts it off.
            const qreal x0 = r.left() + rng.bounded(r.width());
            const qreal len = 20 + rng.bounded(r.width() / 2 + 1);
            const bool light = rng.bounded(2) == 0;
            // Light marks get alpha below strength, dark ones below strength + 6: with strength
            // 14, white up to 13 and black up to 19, so the metal reads slightly darker than its
            // gradient.
            p.setPen(QPen(light ? QColor(255, 255, 255, int(rng.bounded(strength)))
                                : QColor(0, 0, 0, int(rng.bounded(strength + 6))), row));
            // Drawn at the row's centre, a pen exactly one row wide covers one device row instead
            // of straddling two.
            p.drawLine(QPointF(x0, y + row / 2), QPointF(x0 + len, y + row / 2));
        }
    }
    // Undoes the pen changes, so the caller's pen survives the call.
    p.restore();
}

// A plate's body: glass (gradient, sheen) or metal (gradient, brush, bevel).
void fillPlate(QPainter &p, const Skin &s, const QPainterPath &path, const QColor &top, const QColor &bottom,
               quint32 seed = 1)
{
    // The gradient spans the path's bounding box, so the top colour sits at the path's highest
    // point whatever its shape.
    const QRectF r = path.boundingRect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(path, g);
    // The clip keeps brush marks, bevel lines and sheen inside the outline; restore removes it
    // before the caller draws the edge.
    p.save();
    p.setClipPath(path);
    if (s.metal) {
        // The seed differs per caller, so neighbouring plates do not show the same brush pattern.
        brush(p, r, seed, 14);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        // Bevel: a faint light line just inside the top and a darker one just inside the bottom,
        // both 3 px short of the sides so they stay clear of chamfers.
        p.drawLine(QPointF(r.left() + 3, r.top() + 1.5), QPointF(r.right() - 3, r.top() + 1.5));
        p.setPen(QPen(QColor(0, 0, 0, 110), 1));
        p.drawLine(QPointF(r.left() + 3, r.bottom() - 1.5), QPointF(r.right() - 3, r.bottom() - 1.5));
    } else {
        // The sheen covers the top 55 % and fades from alpha 34 to nothing, which reads as light
        // on glass.
        QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.top() + r.height() * 0.55));
        sheen.setColorAt(0, QColor(255, 255, 255, 34));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.55), sheen);
    }
    p.restore();
}

// Crisp edge with an optional soft glow around it.
void edge(QPainter &p, const QPainterPath &path, const QColor &c, qreal width, int glow)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    // Glow rings go from widest and faintest to narrowest: with glow = 2 and width 1.5, first a
    // 5.5-wide stroke at alpha 14, then 3.5 wide at alpha 24, then the crisp line. Strokes are
    // centred on the path, so the glow spreads both inside and outside it.
    for (int i = glow; i > 0; --i) {
        p.setPen(QPen(withAlpha(c, 14 + 10 * (glow - i)), width + 2.0 * i, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    // Square caps and miter joins keep chamfer corners sharp, unlike the rounded glow strokes
    // under it.
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPath(path);
    p.restore();
}

// Standard control face: body, edge, and for the lit state an inner light.
void controlFace(QPainter &p, const Skin &s, const QRectF &r, bool lit, qreal k = 6)
{
    // The 1.5 inset keeps half of a stroke up to 3 px wide inside the picture instead of cut off
    // at its border.
    const QPainterPath path = plate(s, r.adjusted(1.5, 1.5, -1.5, -1.5), k);
    if (lit) {
        // Lit faces use fixed per-material fill colours rather than Skin colours; only the glow
        // and the edge take the skin's light.
        fillPlate(p, s, path, s.metal ? QColor(92, 84, 70) : QColor(10, 72, 92),
                  s.metal ? QColor(44, 38, 30) : QColor(4, 30, 42), 7);
        p.save();
        p.setClipPath(path);
        // The glow is centred on the bottom middle with a radius of 0.6 of the width, so light
        // rises from the lower edge.
        QRadialGradient glow(r.center().x(), r.bottom(), r.width() * 0.6);
        glow.setColorAt(0, withAlpha(s.accent, 90));
        glow.setColorAt(1, withAlpha(s.accent, 0));
        p.fillRect(r, glow);
        p.restore();
        edge(p, path, s.accent, 1.5, 2);
    } else {
        // Resting faces lighten panelTop by 15 % so controls stand out a little from the panels
        // they sit on.
        fillPlate(p, s, path, s.panelTop.lighter(115), s.panelBottom, 3);
        edge(p, path, s.edge, 1.0, 0);
    }
}

// Small corner brackets, a detail both skins share.
void brackets(QPainter &p, const QRectF &r, const QColor &c, qreal len, qreal w)
{
    // Draws an L of length len at each corner, both arms pointing inward along the sides.
    p.save();
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::SquareCap));
    const QPointF tl = r.topLeft(), tr = r.topRight(), bl = r.bottomLeft(), br = r.bottomRight();
    p.drawLine(tl, tl + QPointF(len, 0));
    p.drawLine(tl, tl + QPointF(0, len));
    p.drawLine(tr, tr + QPointF(-len, 0));
    p.drawLine(tr, tr + QPointF(0, len));
    p.drawLine(bl, bl + QPointF(len, 0));
    p.drawLine(bl, bl + QPointF(0, -len));
    p.drawLine(br, br + QPointF(-len, 0));
    p.drawLine(br, br + QPointF(0, -len));
    p.restore();
}

void rivet(QPainter &p, QPointF c, qreal r)
{
    // The gradient centre is moved up and left by r/3 with radius 1.4 r, so the head looks lit
    // from the top left. Pen and brush are left set after the call.
    QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.4);
    g.setColorAt(0, QColor(200, 200, 200));
    g.setColorAt(1, QColor(40, 40, 40));
    p.setPen(QPen(QColor(0, 0, 0, 160), 0.8));
    p.setBrush(g);
    p.drawEllipse(c, r, r);
}

QFont font(int px, bool bold = true)
{
    // Pixel size rather than point size keeps text the same number of logical pixels whatever the
    // screen's DPI; Qt substitutes a font if this family is missing.
    QFont f("DejaVu Sans");
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// ---------------------------------------------------------------- icons
// Every icon is drawn into a square box in a single colour.

using Icon = std::function<void(QPainter &, const QRectF &, const QColor &)>;

QPen iconPen(const QColor &c, qreal w)
{
    // Round caps and joins give the icons soft stroke ends at any pen width.
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void iconGear(QPainter &p, const QRectF &b, const QColor &c)
{
    // Outer radius 0.42 and inner 0.31 of the box width give the tooth depth.
    const QPointF m = b.center();
    const qreal ro = b.width() * 0.42, ri = b.width() * 0.31;
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees make a full turn; even steps lie on the outer radius and odd
    // ones on the inner, giving eight teeth. Each step adds two points at its radius, and the line
    // joining one step's end to the next step's start forms a tooth flank.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = (i - 0.5) * M_PI / teeth, a1 = (i + 0.5) * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? ro : ri;
        const QPointF p0 = m + QPointF(qCos(a0) * r, qSin(a0) * r);
        const QPointF p1 = m + QPointF(qCos(a1) * r, qSin(a1) * r);
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(m, b.width() * 0.14, b.width() * 0.14);
    // Subtracting the hole cuts a real opening, so the plate shows through the gear's centre.
    p.fillPath(gear.subtracted(hole), c);
}

void iconClose(QPainter &p, const QRectF &b, const QColor &c)
{
    p.setPen(iconPen(c, b.width() * 0.13));
    // The cross lies in the central 44 % of the box, with a stroke of 13 % of the width.
    const QRectF r = b.adjusted(b.width() * 0.28, b.height() * 0.28, -b.width() * 0.28, -b.height() * 0.28);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void iconKey(QPainter &p, const QRectF &b, const QColor &c)   // a keycap
{
    // Outer keycap outline; the inner rounded rect, set higher than it is low, is the cap's top
    // face.
    const QRectF r = b.adjusted(b.width() * 0.14, b.height() * 0.18, -b.width() * 0.14, -b.height() * 0.12);
    p.setPen(iconPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 3, 3);
    p.drawRoundedRect(r.adjusted(r.width() * 0.18, r.height() * 0.14, -r.width() * 0.18, -r.height() * 0.34), 2, 2);
    // The two slanted lines join the cap's lower corners to the top face, giving the cap its
    // perspective.
    p.drawLine(QPointF(r.left() + 2, r.bottom() - 1), QPointF(r.left() + r.width() * 0.18, r.bottom() - r.height() * 0.34));
    p.drawLine(QPointF(r.right() - 2, r.bottom() - 1), QPointF(r.right() - r.width() * 0.18, r.bottom() - r.height() * 0.34));
}

void iconMacro(QPainter &p, const QRectF &b, const QColor &c)  // a step list with a play mark
{
    p.setPen(iconPen(c, 2.2));
    // x0 is the bullet column and x1 the end of each step line, leaving the right side for the
    // play mark.
    const qreal x0 = b.left() + b.width() * 0.16, x1 = b.left() + b.width() * 0.56;
    for (int i = 0; i < 3; ++i) {
        const qreal y = b.top() + b.height() * (0.28 + 0.22 * i);
        // A point drawn with a round-capped 2.2-wide pen comes out as a round dot.
        p.drawPoint(QPointF(x0, y));
        p.drawLine(QPointF(x0 + 5, y), QPointF(x1, y));
    }
    QPainterPath tri;
    tri.moveTo(b.left() + b.width() * 0.64, b.top() + b.height() * 0.42);
    tri.lineTo(b.left() + b.width() * 0.90, b.top() + b.height() * 0.60);
    tri.lineTo(b.left() + b.width() * 0.64, b.top() + b.height() * 0.78);
    tri.closeSubpath();
    p.fillPath(tri, c);
}

void iconColor(QPainter &p, const QRectF &b, const QColor &c)  // a light bulb with rays
{
    // The bulb's centre sits a little above the box centre, leaving room for the two base lines
    // below it.
    const QPointF m(b.center().x(), b.top() + b.height() * 0.46);
    const qreal r = b.width() * 0.2;
    p.setPen(iconPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(m, r, r);
    p.drawLine(QPointF(m.x() - r * 0.5, m.y() + r * 1.35), QPointF(m.x() + r * 0.5, m.y() + r * 1.35));
    p.drawLine(QPointF(m.x() - r * 0.35, m.y() + r * 1.75), QPointF(m.x() + r * 0.35, m.y() + r * 1.75));
    // Seven rays from 180 to 360 degrees in 30-degree steps; with y growing downward they fan over
    // the top half of the bulb.
    for (int i = 0; i < 7; ++i) {
        const qreal a = M_PI + i * M_PI / 6;
        p.drawLine(m + QPointF(qCos(a) * r * 1.45, qSin(a) * r * 1.45), m + QPointF(qCos(a) * r * 1.95, qSin(a) * r * 1.95));
    }
}

void iconSensor(QPainter &p, const QRectF &b, const QColor &c)  // crosshair
{
    const QPointF m = b.center();
    const qreal r = b.width() * 0.3;
    p.setPen(iconPen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(m, r, r);
    // Each tick runs from 0.45 r to 1.45 r, so it crosses the ring at r and stops short of the
    // centre.
    p.drawLine(m + QPointF(0, -r * 1.45), m + QPointF(0, -r * 0.45));
    p.drawLine(m + QPointF(0, r * 1.45), m + QPointF(0, r * 0.45));
    p.drawLine(m + QPointF(-r * 1.45, 0), m + QPointF(-r * 0.45, 0));
    p.drawLine(m + QPointF(r * 1.45, 0), m + QPointF(r * 0.45, 0));
    // The centre dot has a fixed radius of 1.8 px and is filled and outlined in the same colour.
    p.setBrush(c);
    p.drawEllipse(m, 1.8, 1.8);
}

void iconGun(QPainter &p, const QRectF &b, const QColor &c)  // small pistol-like rifle
{
    const qreal w = b.width(), h = b.height();
    QPainterPath g;
    // One closed outline: top of barrel and receiver, muzzle end, underside, grip, and the short
    // stock at the left.
    g.moveTo(b.left() + w * 0.06, b.top() + h * 0.36);
    g.lineTo(b.left() + w * 0.94, b.top() + h * 0.36);
    g.lineTo(b.left() + w * 0.94, b.top() + h * 0.48);
    g.lineTo(b.left() + w * 0.52, b.top() + h * 0.50);
    g.lineTo(b.left() + w * 0.46, b.top() + h * 0.78);
    g.lineTo(b.left() + w * 0.34, b.top() + h * 0.78);
    g.lineTo(b.left() + w * 0.36, b.top() + h * 0.52);
    g.lineTo(b.left() + w * 0.20, b.top() + h * 0.52);
    g.lineTo(b.left() + w * 0.10, b.top() + h * 0.70);
    g.lineTo(b.left() + w * 0.04, b.top() + h * 0.66);
    g.closeSubpath();
    p.fillPath(g, c);
    // The small rectangle above the receiver is the sight.
    p.fillRect(QRectF(b.left() + w * 0.56, b.top() + h * 0.26, w * 0.2, h * 0.08), c);
}

void iconCheck(QPainter &p, const QRectF &b, const QColor &c)
{
    // The tick is stroked, not filled, with a pen 12 % of the box width.
    p.setPen(iconPen(c, b.width() * 0.12));
    QPainterPath t;
    t.moveTo(b.left() + b.width() * 0.24, b.top() + b.height() * 0.52);
    t.lineTo(b.left() + b.width() * 0.43, b.top() + b.height() * 0.70);
    t.lineTo(b.left() + b.width() * 0.78, b.top() + b.height() * 0.31);
    p.setBrush(Qt::NoBrush);
    p.drawPath(t);
}

void iconReset(QPainter &p, const QRectF &b, const QColor &c)
{
    const QPointF m = b.center();
    const qreal r = b.width() * 0.27;
    p.setPen(iconPen(c, b.width() * 0.09));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock: the arc runs
    // from 60 to 340 degrees and leaves an 80-degree gap at the right.
    p.drawArc(QRectF(m.x() - r, m.y() - r, 2 * r, 2 * r), 60 * 16, 280 * 16);
    // In maths calls y grows downward, so -60 degrees here is the point the arc calls +60, its
    // starting point; the head therefore sits on the open end of the arc.
    const QPointF tip = m + QPointF(qCos(qDegreesToRadians(-60.0)) * r, qSin(qDegreesToRadians(-60.0)) * r);
    QPainterPath head;
    head.moveTo(tip + QPointF(-r * 0.55, -r * 0.05));
    head.lineTo(tip + QPointF(r * 0.35, -r * 0.45));
    head.lineTo(tip + QPointF(r * 0.25, r * 0.5));
    head.closeSubpath();
    p.fillPath(head, c);
}

void iconAdd(QPainter &p, const QRectF &b, const QColor &c)
{
    // The plus is stroked with a pen 11 % of the width, arms reaching a quarter of the width from
    // the centre.
    p.setPen(iconPen(c, b.width() * 0.11));
    const QPointF m = b.center();
    const qreal r = b.width() * 0.25;
    p.drawLine(m + QPointF(-r, 0), m + QPointF(r, 0));
    p.drawLine(m + QPointF(0, -r), m + QPointF(0, r));
}

// in = true puts the arrowhead at the bottom of the shaft (into the tray, used for import); false
// puts it at the top (out of the tray, export).
void iconTrayArrow(QPainter &p, const QRectF &b, const QColor &c, bool in)
{
    const qreal w = b.width(), h = b.height();
    p.setPen(iconPen(c, w * 0.08));
    p.setBrush(Qt::NoBrush);
    QPainterPath tray;
    tray.moveTo(b.left() + w * 0.2, b.top() + h * 0.58);
    tray.lineTo(b.left() + w * 0.2, b.top() + h * 0.78);
    tray.lineTo(b.left() + w * 0.8, b.top() + h * 0.78);
    tray.lineTo(b.left() + w * 0.8, b.top() + h * 0.58);
    p.drawPath(tray);
    const qreal x = b.center().x();
    const qreal y0 = b.top() + h * 0.18, y1 = b.top() + h * 0.6;
    p.drawLine(QPointF(x, y0), QPointF(x, y1));
    if (in) {
        p.drawLine(QPointF(x, y1), QPointF(x - w * 0.14, y1 - h * 0.14));
        p.drawLine(QPointF(x, y1), QPointF(x + w * 0.14, y1 - h * 0.14));
    } else {
        p.drawLine(QPointF(x, y0), QPointF(x - w * 0.14, y0 + h * 0.14));
        p.drawLine(QPointF(x, y0), QPointF(x + w * 0.14, y0 + h * 0.14));
    }
}

void iconTrash(QPainter &p, const QRectF &b, const QColor &c, bool solid)
{
    const qreal w = b.width(), h = b.height();
    QPainterPath can;
    can.moveTo(b.left() + w * 0.28, b.top() + h * 0.34);
    can.lineTo(b.left() + w * 0.72, b.top() + h * 0.34);
    can.lineTo(b.left() + w * 0.67, b.top() + h * 0.84);
    can.lineTo(b.left() + w * 0.33, b.top() + h * 0.84);
    can.closeSubpath();
    const QRectF lid(b.left() + w * 0.2, b.top() + h * 0.22, w * 0.6, h * 0.08);
    const QRectF knob(b.left() + w * 0.41, b.top() + h * 0.14, w * 0.18, h * 0.08);
    // Solid variant: filled can, lid and knob, with three dark slits painted over the filled can.
    if (solid) {
        p.fillPath(can, c);
        p.fillRect(lid, c);
        p.fillRect(knob, c);
        p.setPen(QPen(QColor(0, 0, 0, 150), w * 0.06));
        for (int i = 0; i < 3; ++i) {
            const qreal x = b.left() + w * (0.41 + 0.09 * i);
            p.drawLine(QPointF(x, b.top() + h * 0.44), QPointF(x, b.top() + h * 0.74));
        }
    } else {
        // Outline variant: can outline, lid and knob as single lines, and one centre slit.
        p.setPen(iconPen(c, w * 0.07));
        p.setBrush(Qt::NoBrush);
        p.drawPath(can);
        p.drawLine(lid.bottomLeft(), lid.bottomRight());
        p.drawLine(knob.topLeft(), knob.topRight());
        p.drawLine(QPointF(b.center().x(), b.top() + h * 0.45), QPointF(b.center().x(), b.top() + h * 0.74));
    }
}

// Ignores the colour argument and always paints the red dot, so resting and hovered record buttons
// differ only in their plate.
void iconRecord(QPainter &p, const QRectF &b, const QColor &)
{
    p.setPen(Qt::NoPen);
    QRadialGradient g(b.center() - QPointF(b.width() * 0.08, b.width() * 0.08), b.width() * 0.32);
    g.setColorAt(0, QColor(255, 120, 120));
    g.setColorAt(1, QColor(220, 20, 40));
    p.setBrush(g);
    p.drawEllipse(b.center(), b.width() * 0.24, b.width() * 0.24);
}

void iconStop(QPainter &p, const QRectF &b, const QColor &c)
{
    // A filled square 40 % of the box width, centred.
    const qreal s = b.width() * 0.4;
    p.fillRect(QRectF(b.center().x() - s / 2, b.center().y() - s / 2, s, s), c);
}

void iconCut(QPainter &p, const QRectF &b, const QColor &c)
{
    const qreal w = b.width(), h = b.height();
    p.setPen(iconPen(c, w * 0.09));
    p.setBrush(Qt::NoBrush);
    // The two blades cross above the rings; the rings are then filled with no outline.
    p.drawLine(QPointF(b.left() + w * 0.3, b.top() + h * 0.14), QPointF(b.left() + w * 0.62, b.top() + h * 0.62));
    p.drawLine(QPointF(b.left() + w * 0.7, b.top() + h * 0.14), QPointF(b.left() + w * 0.38, b.top() + h * 0.62));
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    QPainterPath ring1, ring2, hole1, hole2;
    ring1.addEllipse(QPointF(b.left() + w * 0.3, b.top() + h * 0.74), w * 0.15, w * 0.15);
    ring2.addEllipse(QPointF(b.left() + w * 0.7, b.top() + h * 0.74), w * 0.15, w * 0.15);
    hole1.addEllipse(QPointF(b.left() + w * 0.3, b.top() + h * 0.74), w * 0.07, w * 0.07);
    hole2.addEllipse(QPointF(b.left() + w * 0.7, b.top() + h * 0.74), w * 0.07, w * 0.07);
    // Subtracting the holes makes open finger rings rather than solid discs.
    p.drawPath(ring1.subtracted(hole1));
    p.drawPath(ring2.subtracted(hole2));
}

void iconCopy(QPainter &p, const QRectF &b, const QColor &c)
{
    const qreal w = b.width(), h = b.height();
    const QRectF back(b.left() + w * 0.18, b.top() + h * 0.12, w * 0.46, h * 0.56);
    const QRectF front(b.left() + w * 0.36, b.top() + h * 0.32, w * 0.46, h * 0.56);
    QPainterPath pb, pf;
    pb.addRoundedRect(back, 2, 2);
    pf.addRoundedRect(front, 2, 2);
    QPainterPath gap;
    // The back sheet is cut away around the front one plus a small margin, so the two sheets read
    // as separate.
    gap.addRoundedRect(front.adjusted(-w * 0.06, -h * 0.06, w * 0.06, h * 0.06), 3, 3);
    p.fillPath(pb.subtracted(gap), c);
    p.fillPath(pf, c);
}

void iconPaste(QPainter &p, const QRectF &b, const QColor &c)
{
    const qreal w = b.width(), h = b.height();
    QPainterPath board;
    board.addRoundedRect(QRectF(b.left() + w * 0.2, b.top() + h * 0.18, w * 0.6, h * 0.7), 2.5, 2.5);
    QPainterPath paper;
    paper.addRect(QRectF(b.left() + w * 0.32, b.top() + h * 0.36, w * 0.36, h * 0.42));
    // Board minus paper leaves a frame; the clip at the top and the two text lines are then filled
    // on top.
    p.fillPath(board.subtracted(paper), c);
    p.fillRect(QRectF(b.left() + w * 0.36, b.top() + h * 0.1, w * 0.28, h * 0.14), c);
    p.fillRect(QRectF(b.left() + w * 0.38, b.top() + h * 0.46, w * 0.24, h * 0.05), c);
    p.fillRect(QRectF(b.left() + w * 0.38, b.top() + h * 0.58, w * 0.24, h * 0.05), c);
}

// The triangle is built pointing right and mapped by rot; the triangle is symmetric about its
// axis, so the mirror and swap mappings give clean left, up and down arrows.
void iconArrow(QPainter &p, const QRectF &b, const QColor &c, int dir)   // 0 right, 1 left, 2 up, 3 down
{
    QPainterPath t;
    const QPointF m = b.center();
    const qreal r = b.width() * 0.24;
    QPointF a(r, 0), bb(-r * 0.7, -r * 0.95), cc(-r * 0.7, r * 0.95);
    auto rot = [dir](QPointF v) {
        switch (dir) {
        // Left: mirror across the vertical axis.
        case 1: return QPointF(-v.x(), v.y());
        // Up: (x, y) becomes (y, -x), so the tip (r, 0) moves to (0, -r), above the centre.
        case 2: return QPointF(v.y(), -v.x());
        // Down: x and y swapped, so the tip moves to (0, r), below the centre.
        case 3: return QPointF(v.y(), v.x());
        default: return v;
        }
    };
    t.moveTo(m + rot(a));
    t.lineTo(m + rot(bb));
    t.lineTo(m + rot(cc));
    t.closeSubpath();
    p.fillPath(t, c);
}

void iconCrosshairBullet(QPainter &p, const QRectF &b, const QColor &c)
{
    // The crosshair drawn 10 % smaller on each side.
    iconSensor(p, b.adjusted(b.width() * 0.1, b.height() * 0.1, -b.width() * 0.1, -b.height() * 0.1), c);
}

// ---------------------------------------------------------------- drawings

using Draw = std::function<void(QPainter &, const Skin &, const QSize &)>;

// Round or chamfered icon button with an icon; lit state glows.
Draw iconButton(Icon icon, bool danger = false)
{
    // For glass the radius is about half the picture width, so a square button comes out round: a
    // 36-px button asks for a radius of 17. The icon box is inset 4 px from the picture.
    return [icon, danger](QPainter &p, const Skin &s, const QSize &z) {
        const QRectF r(0, 0, z.width(), z.height());
        controlFace(p, s, r, false, s.metal ? 7 : z.width() / 2.0 - 1);
        icon(p, r.adjusted(4, 4, -4, -4), danger ? QColor(255, 110, 120) : s.glyph);
    };
}

// Same layout as iconButton, but lit face and accentHi icon; danger icons use a lighter red.
Draw iconButtonLit(Icon icon, bool danger = false)
{
    return [icon, danger](QPainter &p, const Skin &s, const QSize &z) {
        const QRectF r(0, 0, z.width(), z.height());
        controlFace(p, s, r, true, s.metal ? 7 : z.width() / 2.0 - 1);
        icon(p, r.adjusted(4, 4, -4, -4), danger ? QColor(255, 150, 160) : s.accentHi);
    };
}

// Solid glyph without a plate (cut, copy, paste, delete of the macro page).
Draw solidIcon(Icon icon, bool lit)
{
    // Lit state adds a soft accent glow behind the glyph; the glyph box is inset only 2 px since
    // there is no plate.
    return [icon, lit](QPainter &p, const Skin &s, const QSize &z) {
        const QRectF r(0, 0, z.width(), z.height());
        if (lit) {
            QRadialGradient g(r.center(), r.width() * 0.55);
            g.setColorAt(0, withAlpha(s.accent, 70));
            g.setColorAt(1, withAlpha(s.accent, 0));
            p.fillRect(r, g);
        }
        icon(p, r.adjusted(2, 2, -2, -2), lit ? s.accentHi : s.glyph);
    };
}

// Draws only the control face; the manifest purposes for these pictures say labels come from the
// scene.
Draw textButton(bool lit)
{
    return [lit](QPainter &p, const Skin &s, const QSize &z) {
        controlFace(p, s, QRectF(0, 0, z.width(), z.height()), lit, s.metal ? 7 : 6);
    };
}

void drawBackground(QPainter &p, const Skin &s, const QSize &z)
{
    // Insets of 6 at the sides and bottom and 24 at the top leave a band outside the body that
    // stays transparent, since main clears each picture first.
    const QRectF body(6, 24, z.width() - 12, z.height() - 30);
    const QPainterPath path = plate(s, body, s.metal ? 28 : 22);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, withAlpha(s.bodyTop, 248));
    g.setColorAt(1, withAlpha(s.bodyBottom, 250));
    p.fillPath(path, g);
    p.save();
    p.setClipPath(path);
    if (s.metal) {
        brush(p, body, 42, 10);
        // Diamond tread along the bottom.
        p.setPen(Qt::NoPen);
        // Tread rows fill the last 70 px of the body, every 12 px. With a 600-px picture the body
        // ends at 594, so rows start at 524.
        for (int y = int(body.bottom()) - 70; y < int(body.bottom()); y += 12)
            for (int x = int(body.left()); x < int(body.right()); x += 24) {
                // Rows whose y/12 is odd shift by 12, half the 24-px pitch, giving the staggered
                // diamond pattern.
                const qreal ox = ((y / 12) % 2) * 12;
                QPainterPath d;
                d.moveTo(x + ox, y + 6);
                d.lineTo(x + ox + 7, y + 2);
                d.lineTo(x + ox + 9, y + 4);
                d.lineTo(x + ox + 2, y + 8);
                d.closeSubpath();
                p.fillPath(d, QColor(255, 255, 255, 10));
            }
        // Darkens towards the edges, transparent in the centre and alpha 120 at 0.7 of the width.
        QRadialGradient v(body.center(), body.width() * 0.7);
        v.setColorAt(0, QColor(0, 0, 0, 0));
        v.setColorAt(1, QColor(0, 0, 0, 120));
        p.fillRect(body, v);
    } else {
        // Faint hexagon lattice and a cool light from the top centre.
        p.setPen(QPen(withAlpha(s.accent, 12), 1));
        // a is the hexagon's circumradius and hgt = a·√3 ≈ 31.2 its flat-to-flat height; rows half
        // a height apart, odd rows shifted 1.5 a, and columns 3 a apart tile flat-topped hexagons.
        const qreal a = 18, hgt = a * qSqrt(3.0);
        // Both loops run one cell past the body so the lattice reaches every border; the clip
        // trims the excess.
        for (int row = 0; row * hgt / 2 < body.height() + hgt; ++row)
            for (int col = 0; col * a * 3 < body.width() + 3 * a; ++col) {
                const qreal cx = body.left() + col * 3 * a + ((row % 2) ? 1.5 * a : 0);
                const qreal cy = body.top() + row * hgt / 2;
                QPolygonF hex;
                for (int k = 0; k < 6; ++k)
                    hex << QPointF(cx + a * qCos(k * M_PI / 3), cy + a * qSin(k * M_PI / 3));
                p.drawPolygon(hex);
            }
        // A radial light at the top centre of the body, alpha 38 fading out at 0.6 of the width.
        QRadialGradient light(QPointF(body.center().x(), body.top()), body.width() * 0.6);
        light.setColorAt(0, withAlpha(s.accent, 38));
        light.setColorAt(1, withAlpha(s.accent, 0));
        p.fillRect(body, light);
        QRadialGradient v(body.center(), body.width() * 0.75);
        v.setColorAt(0, QColor(0, 0, 0, 0));
        v.setColorAt(1, QColor(0, 0, 0, 110));
        p.fillRect(body, v);
    }
    p.restore();
}

void drawFrame(QPainter &p, const Skin &s, const QSize &z)
{
    // Same body rectangle as drawBackground, so the frame lines lie exactly on the body's outline;
    // the 0.5 inset puts the stroke on pixel centres.
    const QRectF body(6, 24, z.width() - 12, z.height() - 30);
    const QPainterPath path = plate(s, body.adjusted(0.5, 0.5, -0.5, -0.5), s.metal ? 28 : 22);
    edge(p, path, withAlpha(s.accent, 200), 1.5, 3);
    if (s.metal) {
        const QPainterPath inner = plate(s, body.adjusted(6, 6, -6, -6), 24);
        edge(p, inner, QColor(0, 0, 0, 150), 2, 0);
        edge(p, inner.translated(0, 1), QColor(255, 255, 255, 28), 1, 0);
        // Rivet positions are fixed: y = 40 sits just under the body's top at 24.
        for (QPointF c : {QPointF(22, 40), QPointF(z.width() - 22, 40), QPointF(22, z.height() - 22),
                          QPointF(z.width() - 22, z.height() - 22)})
            rivet(p, c, 4);
    } else {
        // Glass gets corner brackets 10 px inside the body instead of the groove and rivets.
        brackets(p, body.adjusted(10, 10, -10, -10), withAlpha(s.accentHi, 200), 26, 2);
    }
    // Column dividers beside the page container.
    QLinearGradient vl(0, 96, 0, 538);
    vl.setColorAt(0, withAlpha(s.accent, 0));
    vl.setColorAt(0.5, withAlpha(s.accent, 120));
    vl.setColorAt(1, withAlpha(s.accent, 0));
    p.fillRect(QRectF(164, 96, 1.5, 442), vl);
    p.fillRect(QRectF(933.5, 96, 1.5, 442), vl);
}

void drawDecoration1(QPainter &p, const Skin &s, const QSize &z)
{
    const QRectF r(1, 1, z.width() - 2, z.height() - 2);
    QPainterPath badge;
    // A badge outline with the top-left and bottom-right corners cut by 14 px, drawn the same in
    // both skins.
    badge.moveTo(r.left() + 14, r.top());
    badge.lineTo(r.right(), r.top());
    badge.lineTo(r.right(), r.bottom() - 14);
    badge.lineTo(r.right() - 14, r.bottom());
    badge.lineTo(r.left(), r.bottom());
    badge.lineTo(r.left(), r.top() + 14);
    badge.closeSubpath();
    fillPlate(p, s, badge, s.panelTop.lighter(120), s.panelBottom, 11);
    edge(p, badge, withAlpha(s.accent, 170), 1.2, 1);
    p.setFont(font(30, true));
    // The text gradient runs from y = 12 to 50, covering the glyphs above the baseline at 46.
    QLinearGradient tg(0, 12, 0, 50);
    tg.setColorAt(0, s.accentHi);
    tg.setColorAt(1, s.accent);
    // The text is turned into a path so it can be filled with the gradient.
    QPainterPath text;
    text.addText(QPointF(16, 46), font(30, true), QStringLiteral("R5"));
    p.fillPath(text, tg);
    p.setPen(QPen(withAlpha(s.accent, 200), 2));
    // Five slanted strokes 12 px apart, from x = 78, beside the text.
    for (int i = 0; i < 5; ++i) {
        const qreal x = 78 + i * 12;
        p.drawLine(QPointF(x, 40), QPointF(x + 6, 22));
    }
    p.setPen(QPen(withAlpha(s.glyph, 150), 1));
    // A thin underline from x = 78 to 10 px short of the right edge.
    p.drawLine(QPointF(78, 48), QPointF(r.right() - 10, 48));
    if (s.metal) {
        rivet(p, QPointF(r.right() - 8, r.top() + 8), 2.5);
        rivet(p, QPointF(r.left() + 8, r.bottom() - 8), 2.5);
    }
}

void drawDecoration2(QPainter &p, const Skin &s, const QSize &z)
{
    const QRectF r(0, 0, z.width(), z.height());
    if (s.metal) {
        // Vent grille with amber pilot lights.
        const QPainterPath pl = plate(s, r.adjusted(1, 1, -1, -1), 10);
        fillPlate(p, s, pl, QColor(52, 52, 54), QColor(26, 26, 28), 17);
        edge(p, pl, QColor(0, 0, 0, 170), 1.5, 0);
        // Six slots 11 px apart from y = 14; the last ends at 74 in the 96-px picture. Each slot
        // leaves 48 px on the right for the pilot lights.
        for (int i = 0; i < 6; ++i) {
            const QRectF slot(16, 14 + i * 11, z.width() - 48, 5);
            QPainterPath sp;
            sp.addRoundedRect(slot, 2.5, 2.5);
            p.fillPath(sp, QColor(8, 8, 8));
            p.setPen(QPen(QColor(255, 255, 255, 30), 1));
            p.drawLine(slot.bottomLeft() + QPointF(2, 1), slot.bottomRight() + QPointF(-2, 1));
        }
        for (int i = 0; i < 3; ++i) {
            // Three pilot lights at x = width − 18, at y = 22, 44 and 66.
            const QPointF c(z.width() - 18, 22 + i * 22);
            QRadialGradient g(c, 7);
            g.setColorAt(0, s.accentHi);
            g.setColorAt(0.4, withAlpha(s.accent, 200));
            g.setColorAt(1, withAlpha(s.accent, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(c, 7, 7);
        }
    } else {
        // Radar rings with a sweep.
        const QPointF c(z.width() / 2.0, z.height() / 2.0);
        p.setBrush(Qt::NoBrush);
        // Rings of radius 11 to 44, alpha rising from 65 to 140 outward.
        for (int i = 1; i <= 4; ++i) {
            p.setPen(QPen(withAlpha(s.accent, 40 + i * 25), 1));
            p.drawEllipse(c, i * 11.0, i * 11.0);
        }
        // The conical gradient starts at 90 degrees (straight up) and fades to nothing by a
        // quarter turn, leaving a wedge that trails counter-clockwise from twelve o'clock.
        QConicalGradient sweep(c, 90);
        sweep.setColorAt(0, withAlpha(s.accent, 140));
        sweep.setColorAt(0.25, withAlpha(s.accent, 0));
        sweep.setColorAt(1, withAlpha(s.accent, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(sweep);
        p.drawEllipse(c, 44, 44);
        p.setPen(QPen(withAlpha(s.accent, 90), 1));
        p.drawLine(QPointF(c.x() - 60, c.y()), QPointF(c.x() + 60, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - 46), QPointF(c.x(), c.y() + 46));
        p.setBrush(s.accentHi);
        // Two fixed blips on the display.
        p.drawEllipse(c + QPointF(18, -14), 2.2, 2.2);
        p.drawEllipse(c + QPointF(-26, 20), 1.6, 1.6);
    }
}

Draw drawWeb(bool lit)
{
    return [lit](QPainter &p, const Skin &s, const QSize &z) {
        const QRectF r(0, 0, z.width(), z.height());
        // Emblem: two chevrons forming a wing.
        const QColor c = lit ? s.accentHi : s.accent;
        if (lit) {
            QRadialGradient g(r.center(), r.width() * 0.5);
            g.setColorAt(0, withAlpha(s.accent, 70));
            g.setColorAt(1, withAlpha(s.accent, 0));
            p.fillRect(r, g);
        }
        QPainterPath wing;
        // One chevron pointing right; wing2 is the same shape moved 14 px and filled at lower
        // alpha.
        wing.moveTo(14, 12);
        wing.lineTo(40, 26);
        wing.lineTo(14, 40);
        wing.lineTo(22, 26);
        wing.closeSubpath();
        QPainterPath wing2 = wing.translated(14, 0);
        QLinearGradient g(0, 10, 0, 42);
        g.setColorAt(0, c.lighter(120));
        g.setColorAt(1, c.darker(130));
        p.fillPath(wing, g);
        p.fillPath(wing2, withAlpha(c, 170));
        QPainterPath word;
        // Title and subtitle are filled paths, positioned by their baselines at y = 31 and 43.
        word.addText(QPointF(66, 31), font(20, true), QStringLiteral("R5 GEAR"));
        p.fillPath(word, lit ? QColor(255, 255, 255) : s.glyph.lighter(110));
        QPainterPath sub;
        QFont f = font(8, false);
        // Absolute letter spacing of 2.2 px widens the small subtitle.
        f.setLetterSpacing(QFont::AbsoluteSpacing, 2.2);
        sub.addText(QPointF(67, 43), f, QStringLiteral("CONFIGURATION"));
        p.fillPath(sub, withAlpha(c, 220));
    };
}

void drawSettingPanel(QPainter &p, const Skin &s, const QSize &z)
{
    const QRectF r(1, 1, z.width() - 2, z.height() - 2);
    const QPainterPath path = plate(s, r, s.metal ? 16 : 12);
    fillPlate(p, s, path, withAlpha(s.panelTop.lighter(110), 250), withAlpha(s.panelBottom, 250), 23);
    p.save();
    p.setClipPath(path);
    // A header band 44 px tall tinted with the accent, clipped to the panel's outline.
    QLinearGradient head(0, 0, 0, 44);
    head.setColorAt(0, withAlpha(s.accent, 60));
    head.setColorAt(1, withAlpha(s.accent, 8));
    p.fillRect(QRectF(0, 0, z.width(), 44), head);
    p.restore();
    p.setPen(QPen(withAlpha(s.accent, 160), 1));
    // y = 44.5 puts a 1-px line on a pixel centre, so it stays one pixel wide.
    p.drawLine(QPointF(16, 44.5), QPointF(z.width() - 16, 44.5));
    p.setPen(QPen(withAlpha(s.glyph, 40), 1));
    // Nine row separators 36 px apart, from y = 84.5 to 372.5.
    for (int i = 0; i < 9; ++i)
        p.drawLine(QPointF(18, 84.5 + i * 36), QPointF(z.width() - 18, 84.5 + i * 36));
    edge(p, path, s.accent, 1.5, 3);
    if (s.metal)
        for (QPointF c : {QPointF(12, 12), QPointF(z.width() - 12, 12), QPointF(12, z.height() - 12),
                          QPointF(z.width() - 12, z.height() - 12)})
            rivet(p, c, 3);
}

void drawTopBar(QPainter &p, const Skin &s, const QSize &z)
{
    const qreal w = z.width();
    // Centre tab behind the logo.
    QPainterPath tab;
    // A trapezoid tab: for the 1000-px bar it spans 320 to 680 at the top and 350 to 650 at y =
    // 60.
    tab.moveTo(320, 0);
    tab.lineTo(w - 320, 0);
    tab.lineTo(w - 350, 60);
    tab.lineTo(350, 60);
    tab.closeSubpath();
    fillPlate(p, s, tab, withAlpha(s.panelTop.lighter(120), 240), withAlpha(s.panelBottom, 240), 31);
    edge(p, tab, withAlpha(s.accent, 190), 1.5, 2);
    // Light rails to both sides.
    QLinearGradient l(0, 0, 350, 0);
    l.setColorAt(0, withAlpha(s.accent, 0));
    l.setColorAt(1, withAlpha(s.accent, 200));
    p.fillRect(QRectF(40, 44, 306, 2), l);
    QLinearGradient rr(w - 350, 0, w, 0);
    rr.setColorAt(0, withAlpha(s.accent, 200));
    rr.setColorAt(1, withAlpha(s.accent, 0));
    p.fillRect(QRectF(w - 346, 44, 306, 2), rr);
    // Plate behind the two buttons.
    const QPainterPath btn = plate(s, QRectF(892, 8, 98, 48), s.metal ? 10 : 12);
    fillPlate(p, s, btn, withAlpha(s.panelTop, 235), withAlpha(s.panelBottom, 235), 37);
    edge(p, btn, withAlpha(s.accent, 120), 1, 0);
    if (s.metal) {
        // Metal adds four short amber ticks on each side, beside the tab.
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(372 + i * 8, 8, 4, 10), withAlpha(s.accent, 180));
        for (int i = 0; i < 4; ++i)
            p.fillRect(QRectF(w - 400 + i * 8, 8, 4, 10), withAlpha(s.accent, 180));
    }
}

void drawBottomBar(QPainter &p, const Skin &s, const QSize &z)
{
    const QRectF r(8, 2, z.width() - 16, z.height() - 6);
    const QPainterPath path = plate(s, r, s.metal ? 12 : 14);
    fillPlate(p, s, path, withAlpha(s.panelTop, 235), withAlpha(s.panelBottom, 240), 41);
    // A light line along the top of the bar, brightest in the middle and fading to nothing at both
    // ends.
    QLinearGradient top(r.left(), 0, r.right(), 0);
    top.setColorAt(0, withAlpha(s.accent, 0));
    top.setColorAt(0.5, withAlpha(s.accent, 230));
    top.setColorAt(1, withAlpha(s.accent, 0));
    p.fillRect(QRectF(r.left() + 20, r.top(), r.width() - 40, 2), top);
    edge(p, path, withAlpha(s.accent, 90), 1, 0);
    // Profile badge seat at the left.
    const QPainterPath seat = plate(s, QRectF(24, 10, 60, 30), 6);
    p.fillPath(seat, QColor(0, 0, 0, 90));
    edge(p, seat, withAlpha(s.accent, 140), 1, 0);
    // Twelve small squares 10 px apart whose alpha rises from 30 to 162, a level-meter look.
    for (int i = 0; i < 12; ++i)
        p.fillRect(QRectF(110 + i * 10, 22, 6, 6), withAlpha(s.accent, 30 + i * 12));
}

Draw menuEntry(Icon icon, bool lit)
{
    return [icon, lit](QPainter &p, const Skin &s, const QSize &z) {
        const QRectF r(0, 0, z.width(), z.height());
        QPainterPath path;
        // Metal uses a chamfered plate; glass uses a tab whose right end comes to a 12-px point at
        // the vertical centre.
        if (s.metal) {
            path = plate(s, r.adjusted(1, 1, -1, -1), 8);
        } else {
            path.moveTo(1, 1);
            path.lineTo(r.right() - 12, 1);
            path.lineTo(r.right() - 1, r.center().y());
            path.lineTo(r.right() - 12, r.bottom() - 1);
            path.lineTo(1, r.bottom() - 1);
            path.closeSubpath();
        }
        if (lit) {
            // Lit entries fade horizontally from the accent to its dark tint, with a white wash
            // over the upper 45 %.
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, withAlpha(s.accent, 150));
            g.setColorAt(0.45, withAlpha(s.accentDeep, 210));
            g.setColorAt(1, withAlpha(s.accentDeep, 150));
            p.fillPath(path, g);
            p.save();
            p.setClipPath(path);
            if (s.metal)
                brush(p, r, 5, 12);
            p.fillRect(QRectF(0, 0, r.width(), r.height() * 0.45), QColor(255, 255, 255, 26));
            p.restore();
            edge(p, path, s.accentHi, 1.5, 2);
            // A 4-px bar of accentHi at the left edge marks the selected entry.
            p.fillRect(QRectF(1, 4, 4, r.height() - 8), s.accentHi);
        } else {
            fillPlate(p, s, path, withAlpha(s.panelTop.lighter(110), 230), withAlpha(s.panelBottom, 230), 9);
            edge(p, path, withAlpha(s.edge, 200), 1, 0);
        }
        // Icon seat.
        const QRectF seat(8, 5, 30, r.height() - 10);
        const QPainterPath sp = plate(s, seat, 5);
        p.fillPath(sp, QColor(0, 0, 0, lit ? 60 : 110));
        icon(p, seat.adjusted(2, 1, -2, -1), lit ? QColor(255, 255, 255) : s.accent);
    };
}

// A general panel: alphaTop and alphaBottom set how much of the body shows through, seed varies
// the metal marks, and corners adds brackets 3 px inside. The table binds it with different values
// for each container.
void drawPanel(QPainter &p, const Skin &s, const QSize &z, int alphaTop, int alphaBottom, quint32 seed, bool corners)
{
    const QRectF r(1, 1, z.width() - 2, z.height() - 2);
    const QPainterPath path = plate(s, r, s.metal ? 12 : 10);
    fillPlate(p, s, path, withAlpha(s.panelTop, alphaTop), withAlpha(s.panelBottom, alphaBottom), seed);
    edge(p, path, withAlpha(s.accent, 110), 1, 0);
    if (corners)
        brackets(p, r.adjusted(3, 3, -3, -3), withAlpha(s.accentHi, 200), 9, 1.5);
}

void drawPageBackground(QPainter &p, const Skin &s, const QSize &z)
{
    const QRectF r(1, 1, z.width() - 2, z.height() - 2);
    const QPainterPath path = plate(s, r, s.metal ? 18 : 14);
    // Top at alpha 215 and bottom at 235, so the page is slightly more see-through near its
    // header.
    fillPlate(p, s, path, withAlpha(s.panelTop, 215), withAlpha(s.panelBottom, 235), 51);
    p.save();
    p.setClipPath(path);
    // A 46-px title band tinted with the accent.
    QLinearGradient head(0, 0, 0, 46);
    head.setColorAt(0, withAlpha(s.accent, 55));
    head.setColorAt(1, withAlpha(s.accent, 10));
    p.fillRect(QRectF(0, 0, z.width(), 46), head);
    // Fine grid on the page area.
    p.setPen(QPen(withAlpha(s.accent, s.metal ? 8 : 12), 1));
    // Vertical lines every 24 px from x = 20 and horizontal lines from y = 58, both below the
    // header; the +0.5 keeps each line one pixel wide.
    for (int x = 20; x < z.width(); x += 24)
        p.drawLine(QPointF(x + 0.5, 50), QPointF(x + 0.5, z.height() - 4));
    for (int y = 58; y < z.height(); y += 24)
        p.drawLine(QPointF(4, y + 0.5), QPointF(z.width() - 4, y + 0.5));
    p.restore();
    QLinearGradient line(0, 0, z.width(), 0);
    line.setColorAt(0, withAlpha(s.accent, 220));
    line.setColorAt(0.6, withAlpha(s.accent, 120));
    line.setColorAt(1, withAlpha(s.accent, 10));
    // A line just under the header at y = 45, bright at the left and fading towards the right.
    p.fillRect(QRectF(12, 45, z.width() - 24, 1.5), line);
    // Title tick marks at the right of the header.
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRectF(z.width() - 120 + i * 14, 20, 8, 6), withAlpha(s.accent, 60 + i * 25));
    edge(p, path, withAlpha(s.accent, 200), 1.5, 2);
    brackets(p, r.adjusted(5, 5, -5, -5), s.accentHi, 16, 2);
}

void drawTitlePlate(QPainter &p, const Skin &s, const QSize &z)
{
    QPainterPath t;
    // A plate whose right end slants: 20 px shorter at the top than at the bottom.
    t.moveTo(1, 1);
    t.lineTo(z.width() - 20, 1);
    t.lineTo(z.width() - 1, z.height() - 1);
    t.lineTo(1, z.height() - 1);
    t.closeSubpath();
    QLinearGradient g(0, 0, z.width(), 0);
    g.setColorAt(0, withAlpha(s.accent, 120));
    g.setColorAt(1, withAlpha(s.accentDeep, 60));
    p.fillPath(t, g);
    edge(p, t, withAlpha(s.accent, 200), 1, 0);
    // A 4-px accentHi bar along the left edge.
    p.fillRect(QRectF(1, 1, 4, z.height() - 2), s.accentHi);
}

// Top view of the mouse. Lighting view: zones glow in colour. Button view:
// buttons outlined in the skin's light.
Draw drawMouse(bool lighting)
{
    return [lighting](QPainter &p, const Skin &s, const QSize &z) {
        const qreal w = z.width(), h = z.height();
        const qreal cx = w / 2;
        // Four cubic curves trace the body clockwise from the top centre around to the same point,
        // symmetric about cx; the bottom point is 14 px above the picture's bottom.
        QPainterPath body;
        body.moveTo(cx, 18);
        body.cubicTo(cx + 70, 14, cx + 98, 70, cx + 96, 150);
        body.cubicTo(cx + 94, 230, cx + 88, 300, cx, h - 14);
        body.cubicTo(cx - 88, 300, cx - 94, 230, cx - 96, 150);
        body.cubicTo(cx - 98, 70, cx - 70, 14, cx, 18);
        // Shadow.
        p.save();
        // The shadow is drawn first, offset by (4, 6), so the body then covers all but its
        // lower-right fringe.
        p.translate(4, 6);
        p.fillPath(body, QColor(0, 0, 0, 110));
        p.restore();
        QLinearGradient g(0, 18, w, h);
        g.setColorAt(0, s.metal ? QColor(88, 86, 84) : QColor(34, 52, 64));
        g.setColorAt(0.5, s.metal ? QColor(44, 43, 42) : QColor(16, 26, 34));
        g.setColorAt(1, s.metal ? QColor(20, 20, 20) : QColor(6, 10, 14));
        p.fillPath(body, g);
        p.save();
        p.setClipPath(body);
        // Metal mice get brush marks inside the body clip; both skins get a soft sheen centred up
        // and left.
        if (s.metal)
            brush(p, QRectF(0, 0, w, h), 77, 12);
        QRadialGradient sheen(cx - 30, 110, 120);
        sheen.setColorAt(0, QColor(255, 255, 255, 40));
        sheen.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 0, w, h), sheen);
        p.restore();

        // Left and right buttons, split line, wheel, DPI button, side buttons.
        QPainterPath split;
        split.moveTo(cx, 20);
        split.lineTo(cx, 142);
        QPainterPath buttons;
        buttons.moveTo(cx - 92, 142);
        buttons.cubicTo(cx - 40, 152, cx + 40, 152, cx + 92, 142);
        const QRectF wheel(cx - 9, 52, 18, 46);
        const QRectF dpi(cx - 7, 108, 14, 20);
        QPainterPath side1, side2;
        // Two side buttons on the left flank, y = 150–184 and 190–224.
        side1.addRoundedRect(QRectF(cx - 101, 150, 9, 34), 4, 4);
        side2.addRoundedRect(QRectF(cx - 101, 190, 9, 34), 4, 4);

        // In the lighting view the button lines are dark so the coloured zones stand out; the
        // button view draws them in the skin's light.
        const QColor line = lighting ? QColor(0, 0, 0, 200) : s.accent;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(line, lighting ? 2 : 1.6));
        p.drawPath(split);
        p.drawPath(buttons);
        p.fillPath(side1, lighting ? QColor(40, 40, 40) : withAlpha(s.accentDeep, 220));
        p.fillPath(side2, lighting ? QColor(40, 40, 40) : withAlpha(s.accentDeep, 220));
        if (!lighting) {
            p.drawPath(side1);
            p.drawPath(side2);
        }
        QPainterPath wp;
        wp.addRoundedRect(wheel, 8, 8);
        QLinearGradient wg(wheel.topLeft(), wheel.bottomLeft());
        wg.setColorAt(0, QColor(30, 30, 30));
        wg.setColorAt(0.5, QColor(90, 90, 90));
        wg.setColorAt(1, QColor(30, 30, 30));
        p.fillPath(wp, wg);
        p.setPen(QPen(QColor(0, 0, 0, 160), 1));
        // Eight grooves 5 px apart across the wheel.
        for (int i = 0; i < 8; ++i)
            p.drawLine(QPointF(wheel.left() + 3, wheel.top() + 5 + i * 5), QPointF(wheel.right() - 3, wheel.top() + 5 + i * 5));
        QPainterPath dp;
        dp.addRoundedRect(dpi, 4, 4);
        p.fillPath(dp, QColor(24, 24, 24));
        p.setPen(QPen(lighting ? QColor(90, 90, 90) : s.accent, 1.2));
        p.drawPath(dp);

        if (lighting) {
            // Light zones: wheel ring, palm logo, side strips.
            QConicalGradient rainbow(QPointF(cx, 250), 90);
            const QColor hues[] = {QColor(255, 0, 60), QColor(255, 160, 0), QColor(230, 255, 0), QColor(0, 255, 120),
                                   QColor(0, 200, 255), QColor(120, 60, 255), QColor(255, 0, 200), QColor(255, 0, 60)};
            // Eight stops at 0, 1/7, …, 1; the first and last are the same red, so there is no
            // seam where the gradient wraps round.
            for (int i = 0; i < 8; ++i)
                rainbow.setColorAt(i / 7.0, hues[i]);
            p.setPen(QPen(QBrush(rainbow), 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(wheel.adjusted(-3, -3, 3, 3), 10, 10);
            QPainterPath logo;
            logo.moveTo(cx, 226);
            logo.lineTo(cx + 24, 252);
            logo.lineTo(cx, 290);
            logo.lineTo(cx - 24, 252);
            logo.closeSubpath();
            // A soft light behind the logo, white at the centre fading through cyan to nothing at
            // radius 60.
            QRadialGradient lg(QPointF(cx, 256), 60);
            lg.setColorAt(0, QColor(255, 255, 255, 140));
            lg.setColorAt(0.3, QColor(0, 200, 255, 90));
            lg.setColorAt(1, QColor(0, 0, 0, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(lg);
            p.drawEllipse(QPointF(cx, 256), 60, 60);
            p.fillPath(logo, QBrush(rainbow));
            QPainterPath stripL, stripR;
            stripL.moveTo(cx - 94, 170);
            stripL.cubicTo(cx - 92, 240, cx - 80, 300, cx - 30, h - 24);
            stripR.moveTo(cx + 94, 170);
            stripR.cubicTo(cx + 92, 240, cx + 80, 300, cx + 30, h - 24);
            // Each strip is stroked four times: widths 10, 7.5 and 5 at opacity 0.18 form a glow,
            // then 2.5 at full opacity is the core.
            for (int k = 4; k >= 1; --k) {
                p.setPen(QPen(QBrush(rainbow), k * 2.5, Qt::SolidLine, Qt::RoundCap));
                p.setOpacity(k == 1 ? 1.0 : 0.18);
                p.drawPath(stripL);
                p.drawPath(stripR);
            }
            // Opacity is a painter state, so it must go back to 1 before the outline below is
            // drawn.
            p.setOpacity(1.0);
        } else {
            // Small glowing markers on each assignable button.
            const QPointF marks[] = {QPointF(cx - 46, 80), QPointF(cx + 46, 80), QPointF(cx, 42),
                                     QPointF(cx - 112, 167), QPointF(cx - 112, 207), QPointF(cx, 118)};
            for (QPointF m : marks) {
                QRadialGradient mg(m, 9);
                mg.setColorAt(0, s.accentHi);
                mg.setColorAt(0.35, withAlpha(s.accent, 200));
                mg.setColorAt(1, withAlpha(s.accent, 0));
                p.setPen(Qt::NoPen);
                p.setBrush(mg);
                p.drawEllipse(m, 9, 9);
            }
            QPainterPath logo;
            logo.moveTo(cx, 232);
            logo.lineTo(cx + 18, 252);
            logo.lineTo(cx, 280);
            logo.lineTo(cx - 18, 252);
            logo.closeSubpath();
            p.setPen(QPen(withAlpha(s.accent, 160), 1.2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(logo);
        }
        // The outline is drawn last so it lies over the shadow, the zones and the markers.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(lighting ? QColor(255, 255, 255, 60) : withAlpha(s.accent, 220), 1.5));
        p.drawPath(body);
    };
}

void drawCheck(QPainter &p, const Skin &s, const QSize &z, bool on, bool radio)
{
    const QRectF r(1.5, 1.5, z.width() - 3, z.height() - 3);
    QPainterPath path;
    // Radio buttons are circles; check boxes use the skin's plate with a 3-px corner.
    if (radio)
        path.addEllipse(r);
    else
        path = plate(s, r, s.metal ? 3 : 3);
    p.fillPath(path, QColor(0, 0, 0, 150));
    // The edge glows only when on; off boxes use a lighter resting edge so they show on dark
    // panels.
    edge(p, path, on ? s.accent : s.edge.lighter(130), 1.2, on ? 1 : 0);
    if (!on)
        return;
    if (radio) {
        QRadialGradient g(r.center(), r.width() * 0.3);
        g.setColorAt(0, s.accentHi);
        g.setColorAt(1, s.accent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(r.center(), r.width() * 0.26, r.width() * 0.26);
    } else {
        // The tick box is enlarged by 1 px on each side so the tick nearly fills the small box.
        iconCheck(p, r.adjusted(-1, -1, 1, 1), s.accentHi);
    }
}

void drawGroove(QPainter &p, const Skin &s, const QSize &z, bool fill)
{
    const QRectF r(0.5, 0.5, z.width() - 1, z.height() - 1);
    QPainterPath path;
    // Inset 1 px vertically with radius 4; the purposes in the table give a border of 5.
    path.addRoundedRect(r.adjusted(0, 1, 0, -1), 4, 4);
    if (fill) {
        // The filled part fades from the dark tint at the left to the full accent at the right,
        // with a light line near its top.
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, withAlpha(s.accentDeep, 255));
        g.setColorAt(1, s.accent);
        p.fillPath(path, g);
        p.fillRect(QRectF(r.left() + 3, r.top() + 2, r.width() - 6, 1.5), QColor(255, 255, 255, 90));
    } else {
        p.fillPath(path, QColor(0, 0, 0, 170));
        edge(p, path, withAlpha(s.edge, 200), 1, 0);
    }
}

void drawHandle(QPainter &p, const Skin &s, const QSize &z, bool lit)
{
    const QRectF r(1.5, 1.5, z.width() - 3, z.height() - 3);
    const QPainterPath path = plate(s, r, s.metal ? 4 : 4);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, lit ? s.accentHi : QColor(210, 214, 216));
    g.setColorAt(1, lit ? s.accent : QColor(110, 116, 120));
    p.fillPath(path, g);
    edge(p, path, lit ? s.accentHi : QColor(20, 20, 20), 1, lit ? 2 : 0);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(r.left() + 4, r.center().y() - 4 + i * 4), QPointF(r.right() - 4, r.center().y() - 4 + i * 4));
}

Draw dropdown(bool lit)
{
    return [lit](QPainter &p, const Skin &s, const QSize &z) {
        controlFace(p, s, QRectF(0, 0, z.width(), z.height()), lit, s.metal ? 6 : 5);
        p.setPen(QPen(withAlpha(lit ? s.accent : s.edge, 200), 1));
        // A separator 26.5 px from the right edge; the arrow box right of it is 22 px wide and
        // points down.
        p.drawLine(QPointF(z.width() - 26.5, 6), QPointF(z.width() - 26.5, z.height() - 6));
        iconArrow(p, QRectF(z.width() - 25, 2, 22, z.height() - 4), lit ? s.accentHi : s.glyph, 3);
    };
}

Draw field(bool lit)
{
    return [lit](QPainter &p, const Skin &s, const QSize &z) {
        // A dark well rather than a raised face; lit fields are darker and get a glowing accent
        // edge.
        const QRectF r(1.5, 1.5, z.width() - 3, z.height() - 3);
        const QPainterPath path = plate(s, r, s.metal ? 5 : 5);
        p.fillPath(path, QColor(0, 0, 0, lit ? 190 : 160));
        p.save();
        p.setClipPath(path);
        // A 3-px dark band along the top inside the clip makes the field look sunk in.
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 3), QColor(0, 0, 0, 120));
        p.restore();
        edge(p, path, lit ? s.accent : s.edge, lit ? 1.4 : 1, lit ? 2 : 0);
    };
}

Draw stageButton(bool lit)
{
    return [lit](QPainter &p, const Skin &s, const QSize &z) {
        controlFace(p, s, QRectF(0, 0, z.width(), z.height()), lit, s.metal ? 7 : 6);
        p.setPen(QPen(withAlpha(lit ? s.accent : s.edge, 160), 1));
        // Like dropdown but with a narrower arrow column: separator at 22.5 px from the right,
        // arrow box 18 px wide.
        p.drawLine(QPointF(z.width() - 22.5, 7), QPointF(z.width() - 22.5, z.height() - 7));
        iconArrow(p, QRectF(z.width() - 21, 4, 18, z.height() - 8), lit ? s.accentHi : s.glyph, 3);
    };
}

void drawPalette(QPainter &p, const Skin &, const QSize &z)
{
    // Computed per device pixel: the painter may draw at 2x.
    const qreal ratio = qMax<qreal>(1.0, p.transform().m11());
    QImage img(z * ratio, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Hue is x / width, so the last column falls short of 1 and does not repeat the red of
            // the first.
            const qreal hue = qreal(x) / img.width();
            // Dividing by height − 1 makes the top row exactly white (t = 0) and the bottom row
            // exactly black (t = 1).
            const qreal t = qreal(y) / (img.height() - 1);
            QColor c = QColor::fromHsvF(hue, 1.0, 1.0);
            if (t < 0.5) {
                const qreal k = t * 2;   // white to full colour
                // Blends from white at k = 0 to the pure hue at k = 1 by moving each channel from
                // 1 towards its hue value.
                c = QColor::fromRgbF(1 - (1 - c.redF()) * k, 1 - (1 - c.greenF()) * k, 1 - (1 - c.blueF()) * k);
            } else {
                const qreal k = 1 - (t - 0.5) * 2;   // full colour to black
                c = QColor::fromRgbF(c.redF() * k, c.greenF() * k, c.blueF() * k);
            }
            // Every pixel is written, so the image needs no clearing; all colours are opaque, so
            // storing in a premultiplied format changes nothing.
            img.setPixel(x, y, c.rgba());
        }
    // Drawn into the logical rect, which under the painter's scale maps the image one to one onto
    // device pixels.
    p.drawImage(QRectF(QPointF(0, 0), z), img);
}

Draw colorFrame(bool lit)
{
    return [lit](QPainter &p, const Skin &s, const QSize &z) {
        const QRectF r(0, 0, z.width(), z.height());
        // The ring is the outer plate minus the inner one: a 4-px band whose 30-px picture leaves
        // an 18 × 18 opening, the swatch size named in the table.
        QPainterPath outer = plate(s, r.adjusted(2, 2, -2, -2), s.metal ? 5 : 6);
        QPainterPath inner = plate(s, r.adjusted(6, 6, -6, -6), s.metal ? 3 : 3);
        p.fillPath(outer.subtracted(inner), lit ? withAlpha(s.accentDeep, 200) : QColor(20, 20, 20, 200));
        edge(p, outer, lit ? s.accentHi : s.edge, lit ? 1.5 : 1, lit ? 2 : 0);
        edge(p, inner, QColor(0, 0, 0, 200), 1, 0);
    };
}

// Weapon silhouettes made from a few parameters, so each of the 36 pictures
// differs: body length, barrel, stock, magazine, sight.
struct GunShape
{
    qreal body;      // receiver length share
    qreal barrel;    // barrel length share
    int stock;       // 0 none, 1 skeleton, 2 solid, 3 folding wire
    int mag;         // 0 straight, 1 curved, 2 drum, 3 in grip
    int sight;       // 0 iron, 1 scope, 2 red dot
    bool foregrip;
};

GunShape gunShape(int game, int gun)
{
    static const GunShape game0[12] = {
        {0.34, 0.10, 3, 0, 2, true},  {0.26, 0.06, 0, 3, 0, false}, {0.36, 0.18, 2, 2, 0, true},
        {0.36, 0.12, 3, 0, 2, false}, {0.40, 0.22, 2, 1, 0, false}, {0.40, 0.26, 2, 0, 1, false},
        {0.38, 0.24, 2, 0, 1, false}, {0.40, 0.20, 3, 0, 2, true},  {0.42, 0.30, 1, 0, 1, false},
        {0.44, 0.34, 2, 0, 1, false}, {0.30, 0.14, 1, 1, 2, true},  {0.38, 0.16, 2, 2, 0, true},
    };
    if (game == 0)
        return game0[gun];
    QRandomGenerator rng(quint32(1000 + game * 37 + gun * 11));
    GunShape g;
    // body ranges over 0.28–0.43 and barrel over 0.08–0.33 in steps of 0.01.
    g.body = 0.28 + rng.bounded(16) / 100.0;
    g.barrel = 0.08 + rng.bounded(26) / 100.0;
    g.stock = int(rng.bounded(4));
    g.mag = int(rng.bounded(4));
    g.sight = int(rng.bounded(3));
    g.foregrip = rng.bounded(2) == 0;
    return g;
}

Draw drawGun(int game, int gun)
{
    return [game, gun](QPainter &p, const Skin &s, const QSize &z) {
        const GunShape g = gunShape(game, gun);
        const qreal W = z.width(), H = z.height();
        // For the 240 × 90 picture: top = 27, bodyH = 18, the stock takes 48 px when present, so
        // the receiver starts at x = 62.
        const qreal top = H * 0.30, bodyH = H * 0.2;
        const qreal stockW = g.stock == 0 ? 0 : W * 0.2;
        const qreal x0 = 14 + stockW;
        // With game 0, gun 0 (body 0.34, barrel 0.10) the receiver is 72 px, the barrel 21 px and
        // the handguard 38 px long.
        const qreal bodyW = (W - 28) * g.body;
        const qreal barrelW = (W - 28) * g.barrel;
        const qreal handW = (W - 28) * 0.18;
        QPainterPath path;
        // Receiver and handguard.
        path.addRoundedRect(QRectF(x0, top, bodyW, bodyH), 3, 3);
        // The handguard starts 2 px inside the receiver so the pieces join with no gap.
        path.addRoundedRect(QRectF(x0 + bodyW - 2, top + bodyH * 0.12, handW, bodyH * 0.76), 2, 2);
        // Barrel and muzzle.
        const qreal bx = x0 + bodyW + handW - 4;
        path.addRect(QRectF(bx, top + bodyH * 0.34, barrelW, bodyH * 0.26));
        path.addRect(QRectF(bx + barrelW - 8, top + bodyH * 0.26, 10, bodyH * 0.42));
        // Pistol grip.
        QPainterPath grip;
        grip.moveTo(x0 + bodyW * 0.22, top + bodyH - 1);
        grip.lineTo(x0 + bodyW * 0.36, top + bodyH - 1);
        grip.lineTo(x0 + bodyW * 0.30, top + bodyH + H * 0.28);
        grip.lineTo(x0 + bodyW * 0.16, top + bodyH + H * 0.28);
        grip.closeSubpath();
        path.addPath(grip);
        // Trigger guard.
        QPainterPath guard;
        guard.addRoundedRect(QRectF(x0 + bodyW * 0.34, top + bodyH - 2, bodyW * 0.16, H * 0.12), 4, 4);
        QPainterPath guardHole;
        guardHole.addRoundedRect(QRectF(x0 + bodyW * 0.36, top + bodyH, bodyW * 0.12, H * 0.08), 3, 3);
        path.addPath(guard.subtracted(guardHole));
        // Magazine.
        const qreal mx = x0 + bodyW * 0.56;
        if (g.mag == 0) {
            QPainterPath m;
            m.moveTo(mx, top + bodyH - 1);
            m.lineTo(mx + bodyW * 0.14, top + bodyH - 1);
            m.lineTo(mx + bodyW * 0.16, top + bodyH + H * 0.3);
            m.lineTo(mx + bodyW * 0.02, top + bodyH + H * 0.3);
            m.closeSubpath();
            path.addPath(m);
        } else if (g.mag == 1) {
            QPainterPath m;
            m.moveTo(mx, top + bodyH - 1);
            m.lineTo(mx + bodyW * 0.15, top + bodyH - 1);
            m.quadTo(mx + bodyW * 0.18, top + bodyH + H * 0.18, mx + bodyW * 0.30, top + bodyH + H * 0.32);
            m.lineTo(mx + bodyW * 0.16, top + bodyH + H * 0.36);
            m.quadTo(mx + bodyW * 0.04, top + bodyH + H * 0.2, mx, top + bodyH - 1);
            m.closeSubpath();
            path.addPath(m);
        } else if (g.mag == 2) {
            path.addEllipse(QPointF(mx + bodyW * 0.1, top + bodyH + H * 0.16), H * 0.16, H * 0.16);
        } else {
            path.addRect(QRectF(x0 + bodyW * 0.18, top + bodyH + H * 0.26, bodyW * 0.12, H * 0.08));
        }
        // Foregrip.
        if (g.foregrip)
            path.addRoundedRect(QRectF(x0 + bodyW + handW * 0.35, top + bodyH * 0.8, handW * 0.18, H * 0.2), 3, 3);
        // Stock.
        if (g.stock == 1) {
            // Skeleton stock: an outline with a triangular opening cut out.
            QPainterPath st;
            st.moveTo(x0 + 2, top + 2);
            st.lineTo(14, top + bodyH * 0.2);
            st.lineTo(14, top + bodyH + H * 0.16);
            st.lineTo(22, top + bodyH + H * 0.16);
            st.lineTo(x0 + 2, top + bodyH * 0.8);
            st.closeSubpath();
            QPainterPath hole;
            hole.moveTo(x0 - 8, top + bodyH * 0.45);
            hole.lineTo(24, top + bodyH * 0.5);
            hole.lineTo(24, top + bodyH + H * 0.06);
            hole.closeSubpath();
            path.addPath(st.subtracted(hole));
        } else if (g.stock == 2) {
            QPainterPath st;
            st.moveTo(x0 + 2, top + 1);
            st.lineTo(14, top + bodyH * 0.1);
            st.lineTo(14, top + bodyH + H * 0.18);
            st.lineTo(x0 + 2, top + bodyH);
            st.closeSubpath();
            path.addPath(st);
        } else if (g.stock == 3) {
            // Wire stock: two thin rails and an end plate at the far left.
            path.addRect(QRectF(18, top + 3, stockW, 3));
            path.addRect(QRectF(18, top + bodyH - 6, stockW, 3));
            path.addRoundedRect(QRectF(14, top, 6, bodyH + H * 0.08), 2, 2);
        }
        // Many pieces overlap; winding fill makes overlapping subpaths fill as one shape instead
        // of cancelling where they cross, as under the default odd-even rule.
        path.setFillRule(Qt::WindingFill);
        // Sight.
        QPainterPath sight;
        // Scope: a long tube on two mounts; red dot: one short block; iron: a rear post on the
        // receiver and a front post near the muzzle.
        if (g.sight == 1) {
            sight.addRoundedRect(QRectF(x0 + bodyW * 0.25, top - H * 0.13, bodyW * 0.6, H * 0.1), 4, 4);
            sight.addRect(QRectF(x0 + bodyW * 0.35, top - H * 0.04, 5, H * 0.05));
            sight.addRect(QRectF(x0 + bodyW * 0.75, top - H * 0.04, 5, H * 0.05));
        } else if (g.sight == 2) {
            sight.addRoundedRect(QRectF(x0 + bodyW * 0.45, top - H * 0.1, bodyW * 0.22, H * 0.1), 3, 3);
        } else {
            sight.addRect(QRectF(x0 + bodyW * 0.8, top - H * 0.07, 4, H * 0.07));
            sight.addRect(QRectF(bx + barrelW - 14, top + bodyH * 0.1 - H * 0.06, 3, H * 0.1));
        }
        path.addPath(sight);

        // Centre the weapon, whatever its proportions.
        const QRectF box = path.boundingRect();
        // Moves the bounding box's centre to the picture's centre; this translation stays in force
        // for the rest of the drawing, so the shadow, fill, outline and slit all move together.
        p.translate(W / 2 - box.center().x(), H / 2 - box.center().y());
        p.save();
        // The shadow is the same path moved by (3, 4) inside save/restore, so the centring
        // translation survives it.
        p.translate(3, 4);
        p.fillPath(path, QColor(0, 0, 0, 120));
        p.restore();
        QLinearGradient fill(0, top - H * 0.15, 0, H);
        fill.setColorAt(0, s.metal ? QColor(150, 146, 140) : QColor(90, 130, 148));
        fill.setColorAt(0.4, s.metal ? QColor(70, 68, 66) : QColor(36, 58, 70));
        fill.setColorAt(1, s.metal ? QColor(28, 28, 28) : QColor(12, 20, 26));
        p.fillPath(path, fill);
        p.setPen(QPen(withAlpha(s.accent, 230), 1.2));
        p.setBrush(Qt::NoBrush);
        // simplified() merges the overlapping pieces, so the accent outline traces only the outer
        // silhouette and not the hidden edges inside it.
        p.drawPath(path.simplified());
        // A light slit along the receiver.
        p.fillRect(QRectF(x0 + 6, top + bodyH * 0.45, bodyW * 0.5, 1.5), withAlpha(s.accentHi, 200));
    };
}

Draw fireKey(bool lit)
{
    return [lit](QPainter &p, const Skin &s, const QSize &z) {
        const QRectF r(0, 0, z.width(), z.height());
        // Metal keys use a 10-px chamfer; glass keys a radius of half the width, making them
        // round.
        controlFace(p, s, r, lit, s.metal ? 10 : z.width() / 2.0 - 1);
        iconCrosshairBullet(p, r.adjusted(8, 8, -8, -8), lit ? s.accentHi : s.glyph);
    };
}

void drawGunFrame(QPainter &p, const Skin &s, const QSize &z)
{
    // The standard panel with corner brackets, plus faint crosshair lines through the centre.
    drawPanel(p, s, z, 200, 230, 61, true);
    p.setPen(QPen(withAlpha(s.accent, 50), 1));
    const QPointF c(z.width() / 2.0, z.height() / 2.0);
    p.drawLine(QPointF(12, c.y()), QPointF(z.width() - 12, c.y()));
    p.drawLine(QPointF(c.x(), 10), QPointF(c.x(), z.height() - 10));
}

void drawGunList(QPainter &p, const Skin &s, const QSize &z)
{
    drawPanel(p, s, z, 235, 245, 67, true);
    p.setPen(QPen(withAlpha(s.accent, 60), 1));
    // Lines at x = 145, 280 and 415 and y = 103 and 196 split the area into the 4 × 3 cells of 135
    // × 93 named in the table, starting 10 px in.
    for (int c = 1; c < 4; ++c)
        p.drawLine(QPointF(10 + c * 135 + 0.5, 14), QPointF(10 + c * 135 + 0.5, z.height() - 14));
    for (int r = 1; r < 3; ++r)
        p.drawLine(QPointF(14, 10 + r * 93 + 0.5), QPointF(z.width() - 14, 10 + r * 93 + 0.5));
}

void drawGunCell(QPainter &p, const Skin &s, const QSize &z)
{
    const QRectF r(1, 1, z.width() - 2, z.height() - 2);
    const QPainterPath path = plate(s, r, 6);
    // A centred accent glow, strongest in the middle, with a glowing edge: the highlight laid over
    // the chosen cell.
    QRadialGradient g(r.center(), r.width() * 0.6);
    g.setColorAt(0, withAlpha(s.accent, 70));
    g.setColorAt(1, withAlpha(s.accent, 15));
    p.fillPath(path, g);
    edge(p, path, s.accentHi, 1.5, 2);
}

// ---------------------------------------------------------------- the table

struct Picture
{
    // Path relative to the skin folder; main uses it for the file, the @2x file and the manifest
    // line.
    QString name;
    // Logical size; main draws the picture at this size and at twice it.
    QSize size;
    QString purpose;
    Draw draw;
};

std::vector<Picture> pictureTable()
{
    // The order entries are added in is the order of the manifest lines and of file writing.
    std::vector<Picture> t;
    auto add = [&t](const QString &name, int w, int h, const QString &purpose, Draw draw) {
        t.push_back({name, QSize(w, h), purpose, std::move(draw)});
    };
    // Two states of one control: _0 resting, _1 hovered or selected.
    auto pair = [&add](const QString &stem, int w, int h, const QString &purpose,
                       const std::function<Draw(bool)> &make) {
        add(stem + "_0.png", w, h, purpose + " (resting)", make(false));
        add(stem + "_1.png", w, h, purpose + " (hovered or selected)", make(true));
    };
    // Icon buttons are square: w is used for both width and height.
    auto iconPair = [&add](const QString &stem, int w, const QString &purpose, Icon icon, bool danger = false) {
        add(stem + "_0.png", w, w, purpose + " (resting)", iconButton(icon, danger));
        add(stem + "_1.png", w, w, purpose + " (hovered)", iconButtonLit(icon, danger));
    };
    auto solidPair = [&add](const QString &stem, int w, const QString &purpose, Icon icon) {
        add(stem + "_0.png", w, w, purpose + " (resting)", solidIcon(icon, false));
        add(stem + "_1.png", w, w, purpose + " (hovered)", solidIcon(icon, true));
    };
    using namespace std::placeholders;

    // Full window size, 1000 × 600; drawBackground and drawFrame assume this size through their
    // fixed coordinates.
    add("background.png", 1000, 600, "window body; transparent outside its outline", drawBackground);

    add("frame/frameBackground.png", 1000, 600, "frame lines over the body, column dividers", drawFrame);
    add("frame/decoration1.png", 150, 64, "badge above the function menu, at (8, 104)", drawDecoration1);
    add("frame/decoration2.png", 150, 96, "ornament below the function menu, at (8, 434)", drawDecoration2);
    pair("frame/web", 220, 52, "web logo, top centre; opens the web address", drawWeb);
    add("frame/settingPanel.png", 340, 420, "global settings panel at (5, 27)", drawSettingPanel);

    add("list_up/background.png", 1000, 64, "top bar", drawTopBar);
    iconPair("list_up/setting", 36, "top bar settings button", iconGear);
    iconPair("list_up/close", 36, "top bar close button", iconClose, true);

    add("list_dn/background.png", 1000, 52, "bottom bar", drawBottomBar);
    pair("list_dn/button", 150, 34, "bottom bar text button (ALL RESET, ALL SAVE)", textButton);

    // std::bind fixes the panel's alphas, seed and brackets, leaving painter, skin and size as the
    // Draw arguments.
    add("list_fn/background.png", 166, 262, "function menu container, at menu (-8, -12)",
        std::bind(drawPanel, _1, _2, _3, 170, 200, 71, true));
    // Binding menuEntry to its icon leaves a function of the lit flag, the form pair expects.
    pair("list_fn/fnKeydefine", 150, 37, "function menu entry: buttons", std::bind(menuEntry, Icon(iconKey), _1));
    pair("list_fn/fnMacro", 150, 37, "function menu entry: macros", std::bind(menuEntry, Icon(iconMacro), _1));
    pair("list_fn/fnColor", 150, 37, "function menu entry: lighting", std::bind(menuEntry, Icon(iconColor), _1));
    pair("list_fn/fnSensor", 150, 37, "function menu entry: sensor", std::bind(menuEntry, Icon(iconSensor), _1));
    pair("list_fn/fnpressGun", 150, 37, "function menu entry: recoil", std::bind(menuEntry, Icon(iconGun), _1));

    // Profile container: no corner brackets and its own seed.
    add("list_pf/background.png", 56, 442, "profile menu container", std::bind(drawPanel, _1, _2, _3, 170, 200, 73, false));
    pair("list_pf/profileFW", 48, 38, "profile entry P01 to P10 (label drawn by the scene)", textButton);
    add("list_pf/menu.png", 112, 130, "profile context menu frame (border 10)",
        std::bind(drawPanel, _1, _2, _3, 245, 250, 79, false));
    add("list_pf/menuItem_1.png", 102, 30, "profile context menu entry highlight", textButton(true));

    add("list_center/background.png", 759, 442, "page container; 46 px title band on top", drawPageBackground);
    add("list_center/panel.png", 360, 300, "group panel for page contents (border 14)",
        std::bind(drawPanel, _1, _2, _3, 150, 190, 83, true));
    add("list_center/title.png", 220, 30, "sub-title plate inside a page", drawTitlePlate);

    add("model_ms/model_R5_Color.png", 260, 360, "mouse seen from above, lighting zones lit", drawMouse(true));
    add("model_ms/model_R5_KeyDefine.png", 260, 360, "mouse seen from above, assignable buttons marked", drawMouse(false));

    pair("common/button", 110, 30, "text button (BorderImage, border 8)", textButton);
    iconPair("common/apply", 32, "apply icon button", iconCheck);
    iconPair("common/reset", 32, "reset icon button", iconReset);
    iconPair("common/add", 32, "add / new icon button", iconAdd);
    iconPair("common/import", 32, "import from file icon button", std::bind(iconTrayArrow, _1, _2, _3, true));
    iconPair("common/export", 32, "export to file icon button", std::bind(iconTrayArrow, _1, _2, _3, false));
    iconPair("common/delete", 32, "delete icon button", std::bind(iconTrash, _1, _2, _3, false), true);
    iconPair("common/record", 32, "macro record icon button", iconRecord);
    iconPair("common/stop", 32, "macro stop icon button", iconStop);
    solidPair("common/cut", 28, "solid cut icon", iconCut);
    solidPair("common/copy", 28, "solid copy icon", iconCopy);
    solidPair("common/paste", 28, "solid paste icon", iconPaste);
    solidPair("common/del", 28, "solid delete icon", std::bind(iconTrash, _1, _2, _3, true));
    add("common/checkbox_0.png", 18, 18, "check box, unchecked", std::bind(drawCheck, _1, _2, _3, false, false));
    add("common/checkbox_1.png", 18, 18, "check box, checked", std::bind(drawCheck, _1, _2, _3, true, false));
    add("common/radio_0.png", 18, 18, "radio button, off", std::bind(drawCheck, _1, _2, _3, false, true));
    add("common/radio_1.png", 18, 18, "radio button, on", std::bind(drawCheck, _1, _2, _3, true, true));
    add("common/sliderGroove.png", 220, 10, "slider groove (border 5)", std::bind(drawGroove, _1, _2, _3, false));
    add("common/sliderFill.png", 220, 10, "slider filled part (border 5)", std::bind(drawGroove, _1, _2, _3, true));
    add("common/sliderHandle_0.png", 16, 24, "slider handle", std::bind(drawHandle, _1, _2, _3, false));
    add("common/sliderHandle_1.png", 16, 24, "slider handle, hovered or dragged", std::bind(drawHandle, _1, _2, _3, true));
    // The 2 × 6 tick is the accent at alpha 160, filling the whole picture.
    add("common/sliderTick.png", 2, 6, "slider stop mark",
        [](QPainter &p, const Skin &s, const QSize &z) { p.fillRect(QRect(QPoint(0, 0), z), withAlpha(s.accent, 160)); });
    pair("common/dropdown", 160, 28, "drop-down field with arrow (border 8 / 26)", dropdown);
    add("common/dropdownList.png", 160, 120, "drop-down and pop-up list frame (border 10)",
        std::bind(drawPanel, _1, _2, _3, 248, 250, 89, false));
    add("common/menuItem_1.png", 150, 26, "list entry highlight (border 6)", textButton(true));
    pair("common/valueFrame", 80, 26, "number field (border 8); _1 while editing", field);
    pair("common/keyInput", 170, 28, "key capture field; _1 while waiting for a key", field);
    pair("common/keyInput2", 120, 28, "compact key capture field; _1 while waiting", field);
    pair("common/btnGroup4", 84, 30, "button of a four-button group (report rate)", textButton);
    pair("common/btnGroup8", 76, 34, "stage button with value-menu arrow (DPI stages)", stageButton);
    add("common/btnGroupFrame.png", 370, 50, "frame around a button group (border 12)",
        std::bind(drawPanel, _1, _2, _3, 120, 160, 97, false));
    add("common/fileListFrame.png", 220, 300, "file list frame (border 12)", std::bind(drawPanel, _1, _2, _3, 200, 230, 101, true));
    add("common/fileListItem_1.png", 200, 26, "file list row highlight (border 6)", textButton(true));
    // Dark track with a faint 2-px line down its middle.
    add("common/scrollTrack.png", 6, 100, "scroll bar track",
        [](QPainter &p, const Skin &s, const QSize &z) { p.fillRect(QRect(QPoint(0, 0), z), QColor(0, 0, 0, 140));
                                                        p.fillRect(QRect(2, 0, 2, z.height()), withAlpha(s.edge, 120)); });
    add("common/scrollHandle.png", 6, 40, "scroll bar handle",
        [](QPainter &p, const Skin &s, const QSize &z) { QPainterPath h; h.addRoundedRect(QRectF(0, 0, z.width(), z.height()), 3, 3);
                                                        p.fillPath(h, s.accent); });
    add("common/palette.png", 256, 128, "colour picker: hue across, white to colour to black down", drawPalette);
    pair("common/colorFrame", 30, 30, "ring around an 18 x 18 colour swatch", colorFrame);
    // The centre button's icon is a plain ring, 22 % of the box width in radius.
    iconPair("common/wheelCenter", 40, "steering wheel centre button",
             [](QPainter &p, const QRectF &b, const QColor &c) { p.setPen(iconPen(c, 2)); p.setBrush(Qt::NoBrush);
                                                                 p.drawEllipse(b.center(), b.width() * 0.22, b.width() * 0.22); });
    iconPair("common/arrowRight", 32, "steering wheel arrow ►", std::bind(iconArrow, _1, _2, _3, 0));
    iconPair("common/arrowLeft", 32, "steering wheel arrow ◄", std::bind(iconArrow, _1, _2, _3, 1));
    iconPair("common/arrowUp", 32, "steering wheel arrow ▲", std::bind(iconArrow, _1, _2, _3, 2));
    iconPair("common/arrowDown", 32, "steering wheel arrow ▼", std::bind(iconArrow, _1, _2, _3, 3));

    // 36 weapon pictures named gun/<game>/<gun>.png, each from the parameters gunShape gives that
    // pair.
    for (int game = 0; game < 3; ++game)
        for (int gun = 0; gun < 12; ++gun)
            add(QString("gun/%1/%2.png").arg(game).arg(gun), 240, 90,
                QString("gun %1 of game %2").arg(gun).arg(game), drawGun(game, gun));
    add("gun/fireKey.png", 48, 48, "fire key button 1 to 3", fireKey(false));
    add("gun/fireKey_H.png", 48, 48, "fire key button, selected", fireKey(true));
    add("gun/gunFrame.png", 280, 120, "frame of the current gun's picture", drawGunFrame);
    // The purpose names the cell grid that drawGunList's lines divide.
    add("gun/gunList.png", 560, 300, "gun chooser grid, 4 x 3 cells of 135 x 93", drawGunList);
    add("gun/gunCell_1.png", 130, 80, "gun chooser cell highlight", drawGunCell);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first: text and fonts need a running QGuiApplication before any
    // painting.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: r5_skingen <output folder>\n");
        return 2;
    }
    // The folder comes from the command line, decoded with the local 8-bit encoding.
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::vector<Picture> table = pictureTable();

    // Skins outermost: all pictures of skin 1 are written before any of skin 2.
    for (const Skin &skin : kSkins) {
        for (const Picture &pic : table) {
            // Each picture twice: as named, and drawn again at twice the
            // resolution as "<name>@2x.png", which Qt Quick picks on screens
            // with a device pixel ratio of 2 or more.
            for (const int ratio : {1, 2}) {
                // A new QImage holds undefined pixels, so it is cleared to transparent; areas a
                // draw function leaves alone stay transparent.
                QImage img(pic.size * ratio, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                {
                    // The painter lives in its own block so it ends before the image is saved; an
                    // image still being painted on should not be saved.
                    QPainter p(&img);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setRenderHint(QPainter::TextAntialiasing);
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    // Draw functions work in logical units; brush and drawPalette read this scale
                    // back from the painter to work per device pixel.
                    p.scale(ratio, ratio);
                    pic.draw(p, skin, pic.size);
                }
                QString name = pic.name;
                if (ratio != 1)
                    name.insert(name.lastIndexOf(u'.'), QStringLiteral("@%1x").arg(ratio));
                // For example "<out>/skin2/list_up/close_1.png".
                const QString path = QString("%1/skin%2/%3").arg(out).arg(skin.no).arg(name);
                // mkpath creates subfolders such as skin1/frame as needed; the first failure stops
                // the run with status 1, leaving pictures already written in place.
                if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !img.save(path, "PNG")) {
                    std::fprintf(stderr, "r5_skingen: cannot write %s\n", qPrintable(path));
                    return 1;
                }
            }
        }
    }

    // Written last: the build uses it as the sign that all pictures are there.
    QFile manifest(out + "/manifest.txt");
    // Truncate replaces an old manifest; Text mode lets the platform's line endings be written.
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "r5_skingen: cannot write %s\n", qPrintable(manifest.fileName()));
        return 1;
    }
    QTextStream ts(&manifest);
    ts << "# Skin pictures: skin1/<name> and skin2/<name>, loaded by the scene as\n"
          "# \"file:modules/img/skin\" + skin + \"/\" + name. Drawn by tools/skingen.\n"
          "# Each is drawn at twice the size as well, <stem>@2x.png, for screens with\n"
          "# a device pixel ratio of 2.\n"
          "# name\tsize\tpurpose\n";
    // One line per picture, named without @2x and with its logical size, tab separated as the
    // header says.
    for (const Picture &pic : table)
        ts << pic.name << '\t' << pic.size.width() << 'x' << pic.size.height() << '\t' << pic.purpose << '\n';
    // Flush pushes the text to the file, so status 0 also means the manifest was written out
    // without error.
    return ts.status() == QTextStream::Ok && manifest.flush() ? 0 : 1;
}
