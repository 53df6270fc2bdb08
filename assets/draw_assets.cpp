// Draws the window's pictures into PNG files: background, bet-count background, the image
// buttons and the splash picture. Run it once after changing the artwork and commit its output.
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The shared palette: the two night colours make every sky gradient, gold outlines the panels,
// dice and text, and kPanel is white at alpha 22 of 255, so a panel only lightens what lies
// beneath it.
const QColor kNight(10, 22, 52);
const QColor kDeepBlue(22, 48, 96);
const QColor kGold(222, 178, 86);
const QColor kPanel(255, 255, 255, 22);

// Every picture starts fully transparent in premultiplied ARGB, so any pixel the painter leaves
// alone stays see-through in the PNG.
QImage blankImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The seed is fixed inside the function, so every call with the same area and count gives the same
// stars, and the splash and icon repeat the start of the background's sequence.
void drawStars(QPainter& painter, const QRect& area, int count) {
    // A fixed pattern so that the output is the same on every run.
    unsigned state = 2113;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // One linear congruential step for x and another for y; unsigned arithmetic wraps modulo
        // 2^32, and the low eight bits are dropped before taking the width or height modulo.
        state = state * 1103515245u + 12345u;
        const int x = area.left() + static_cast<int>((state >> 8) % area.width());
        state = state * 1103515245u + 12345u;
        const int y = area.top() + static_cast<int>((state >> 8) % area.height());
        // Alpha and size reuse the y step's state: alpha runs from 60 to 179, and stars whose
        // state is a multiple of 3 get the larger radius.
        const int alpha = 60 + static_cast<int>(state % 120);
        painter.setBrush(QColor(255, 255, 255, alpha));
        const qreal radius = (state % 3 == 0) ? 1.4 : 0.8;
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
}

void drawFramedPanel(QPainter& painter, const QRectF& rect) {
    painter.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 150), 1.2));
    painter.setBrush(kPanel);
    painter.drawRoundedRect(rect, 8, 8);
}

// The face goes from white at the top left to a cool grey at the bottom right; when the painter is
// scaled, as in drawIcon, the 1.5 gold pen scales with it.
void drawDieFace(QPainter& painter, const QRectF& rect) {
    QLinearGradient face(rect.topLeft(), rect.bottomRight());
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(222, 228, 240));
    painter.setPen(QPen(kGold, 1.5));
    painter.setBrush(face);
    painter.drawRoundedRect(rect, 9, 9);
}

// Rows 0 to 32 get the gradient and the gold rule lies on row 33; the window buttons are 33 pixels
// high, the same as the filled part.
void drawTitleBar(QPainter& painter, int width) {
    QLinearGradient bar(0, 0, 0, 33);
    bar.setColorAt(0, QColor(6, 14, 36));
    bar.setColorAt(1, QColor(14, 30, 66));
    painter.fillRect(QRect(0, 0, width, 33), bar);
    painter.setPen(QPen(kGold, 1));
    painter.drawLine(0, 33, width, 33);
}

// The main background; extraHeight makes room for the bet-count panel above the plan box.
QImage drawBackground(int extraHeight) {
    const int width = 1000;
    // With extraHeight 82 the picture is 782 pixels high; the plan, history and page panels and
    // the bottom rule all move or grow by those 82.
    const int height = 700 + extraHeight;
    QImage image = blankImage(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, width * 0.3, height);
    sky.setColorAt(0, kNight);
    sky.setColorAt(1, kDeepBlue);
    painter.fillRect(image.rect(), sky);
    // A soft blue light centred at (260, 120) that fades to transparent at a radius of 320 pixels.
    QRadialGradient glow(QPointF(260, 120), 320);
    glow.setColorAt(0, QColor(80, 120, 200, 70));
    glow.setColorAt(1, QColor(80, 120, 200, 0));
    painter.fillRect(image.rect(), glow);
    // Stars start at row 34, below the bar; drawing the bar afterwards still covers any star edge
    // that reaches up into it.
    drawStars(painter, QRect(0, 34, width, height - 34), 160);
    drawTitleBar(painter, width);

    // The live-draw panel spans rows 36 to 216 and the plan panel starts at 219; plan, history and
    // page all end at row 660 plus extraHeight, seven rows above the bottom rule.
    drawFramedPanel(painter, QRectF(3, 36, 534, 180));                  // live draw
    drawFramedPanel(painter, QRectF(3, 219, 534, 441 + extraHeight));   // plan
    drawFramedPanel(painter, QRectF(542, 36, 190, 624 + extraHeight));  // history
    drawFramedPanel(painter, QRectF(733, 39, 265, 621 + extraHeight));  // page
    painter.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 90), 1));
    painter.drawLine(12, 72, 528, 72);
    painter.drawLine(12, 158, 528, 158);

    // The three dice behind the visible number labels (the first, third and fifth).
    for (int x : {193, 313, 433}) drawDieFace(painter, QRectF(x - 9, 92, 45, 42));

    // The bottom row where the links stand.
    painter.setPen(QPen(QColor(kGold.red(), kGold.green(), kGold.blue(), 120), 1));
    // For example, row 749 in the bet-count background.
    painter.drawLine(0, 667 + extraHeight, width, 667 + extraHeight);
    return image;
}

// A 28 by 33 glyph on a transparent ground: a cross for close, whose strokes span the square from
// (9, 11) to (19, 21), or else a short bar for minimise.
QImage drawWindowButton(bool close) {
    QImage image = blankImage(28, 33);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 228, 200), 2, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        painter.drawLine(QPointF(9, 11), QPointF(19, 21));
        painter.drawLine(QPointF(19, 11), QPointF(9, 21));
    } else {
        painter.drawLine(QPointF(8, 20), QPointF(20, 20));
    }
    return image;
}

// The statistics button of the title bar: three gold bars of a small chart.
QImage drawStatisticsButton() {
    QImage image = blankImage(28, 33);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGold);
    // The bars are 4 pixels wide and 7, 13 and 10 high, and all end at row 23, just above the
    // baseline at 24.5.
    painter.drawRoundedRect(QRectF(7, 16, 4, 7), 1, 1);
    painter.drawRoundedRect(QRectF(12.5, 10, 4, 13), 1, 1);
    painter.drawRoundedRect(QRectF(18, 13, 4, 10), 1, 1);
    painter.setPen(QPen(QColor(240, 228, 200), 1.2));
    painter.drawLine(QPointF(6, 24.5), QPointF(23, 24.5));
    return image;
}

// The face of the buttons with a caption; the window stretches it to each button's size.
QImage drawCaptionButton() {
    QImage image = blankImage(60, 32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, 32);
    face.setColorAt(0, QColor(244, 206, 120));
    face.setColorAt(1, QColor(196, 140, 48));
    painter.setPen(QPen(QColor(120, 80, 20), 1));
    painter.setBrush(face);
    // The half-pixel offset puts the 1-pixel outline on pixel centres, so it is drawn inside the
    // 60 by 32 image and not cut at its edges.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 59, 31), 7, 7);
    return image;
}

QImage drawSplash() {
    QImage image = blankImage(300, 93);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 300, 93);
    sky.setColorAt(0, kNight);
    sky.setColorAt(1, kDeepBlue);
    painter.fillRect(image.rect(), sky);
    drawStars(painter, image.rect(), 40);
    // The 26-pixel dice start at x 16, 46 and 76, which leaves 4 pixels between them.
    for (int i = 0; i < 3; ++i) drawDieFace(painter, QRectF(16 + i * 30, 30, 26, 26));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    // The red pip sits at (29, 43), the first die's centre (16 + 13, 30 + 13); the other pips lie
    // on their dice's diagonals, 6 pixels from each centre.
    painter.drawEllipse(QPointF(29, 43), 3.5, 3.5);
    painter.setBrush(QColor(30, 30, 30));
    for (const QPointF& pip : {QPointF(53, 37), QPointF(65, 49)}) painter.drawEllipse(pip, 2.6, 2.6);
    for (const QPointF& pip : {QPointF(83, 37), QPointF(89, 43), QPointF(95, 49)})
        painter.drawEllipse(pip, 2.6, 2.6);

    // The title is bold at 24 pixels in rows 16 to 50 and the subtitle 13 pixels in rows 52 to 76,
    // both starting at x 118, to the right of the dice.
    QFont title(QStringLiteral("Noto Sans CJK SC"));
    title.setPixelSize(24);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(kGold);
    painter.drawText(QRectF(118, 16, 180, 34), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("澜星 · 快三"));
    QFont subtitle(QStringLiteral("Noto Sans CJK SC"));
    subtitle.setPixelSize(13);
    painter.setFont(subtitle);
    painter.setPen(QColor(230, 236, 250));
    painter.drawText(QRectF(118, 52, 180, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("吉林快三 平刷独胆计划"));
    return image;
}

// The desktop icon: the splash picture's three dice on its night sky, drawn at 256 pixels and
// scaled down for the smaller sizes.
QImage drawIcon() {
    constexpr int kSize = 256;
    QImage image = blankImage(kSize, kSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, kSize, kSize);
    sky.setColorAt(0, kNight);
    sky.setColorAt(1, kDeepBlue);
    // The 6-pixel pen straddles a rectangle inset by 6, so the frame reaches to 3 pixels from the
    // edge and is never cut off.
    painter.setPen(QPen(kGold, 6));
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(6, 6, kSize - 12, kSize - 12), 44, 44);
    drawStars(painter, QRect(24, 24, kSize - 48, kSize - 48), 30);
    // From here one unit is 4 pixels, so a 21-unit face is 84 pixels, and pen widths and pip radii
    // grow fourfold too; the stars were drawn before this, in plain pixels.
    painter.scale(kSize / 64.0, kSize / 64.0);
    const QRectF faces[] = {QRectF(9, 10, 21, 21), QRectF(34, 10, 21, 21), QRectF(21.5, 34, 21, 21)};
    for (const QRectF& face : faces) drawDieFace(painter, face);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    // Pips follow the face rectangles: the first die's centre (19.5, 20.5), and diagonals through
    // the second's centre (44.5, 20.5) and the third's (32, 44.5).
    painter.drawEllipse(faces[0].center(), 3.2, 3.2);
    painter.setBrush(QColor(30, 30, 30));
    for (const QPointF& pip : {QPointF(39, 15), QPointF(50, 26)}) painter.drawEllipse(pip, 2.4, 2.4);
    for (const QPointF& pip : {QPointF(26.5, 39), QPointF(32, 44.5), QPointF(37.5, 50)})
        painter.drawEllipse(pip, 2.4, 2.4);
    return image;
}

// On failure the path goes to standard error and false is returned, so the caller can stop.
bool save(const QImage& image, const QDir& folder, const QString& name) {
    const QString path = folder.filePath(name);
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// Writes icon_48.png, icon_128.png and icon_256.png from the one drawing and stops at the first
// file that cannot be written.
bool saveIcons(const QDir& folder) {
    const QImage icon = drawIcon();
    for (const int size : {48, 128, 256}) {
        const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!save(scaled, folder, QStringLiteral("icon_%1.png").arg(size))) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The application object must exist before a QPainter draws text with a QFont.
    QApplication app(argc, argv);
    // The folder in the first argument, or the current directory; it is not created here.
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // The && chain writes in this order and stops at the first failure, so later files are skipped
    // and the exit code is 1.
    const bool ok = save(drawBackground(0), folder, QStringLiteral("background.png")) &&
                    save(drawBackground(82), folder, QStringLiteral("background_bet.png")) &&
                    save(drawWindowButton(true), folder, QStringLiteral("button_close.png")) &&
                    save(drawWindowButton(false), folder, QStringLiteral("button_minimise.png")) &&
                    save(drawCaptionButton(), folder, QStringLiteral("button_caption.png")) &&
                    save(drawStatisticsButton(), folder, QStringLiteral("button_statistics.png")) &&
                    save(drawSplash(), folder, QStringLiteral("splash.png")) && saveIcons(folder);
    return ok ? 0 : 1;
}
