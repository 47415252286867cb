// The start-up baseline the tool is judged against: the configuration
// window as a Qt programmer would build it with Qt's own widgets and nothing
// of the tool's. The same borderless window over the work area, the same
// controls at the same places after the same scaling for the screen, the
// same texts, fonts and pictures, H1 focused with its text selected, the
// rounded outlines, shown at opacity 0 and faded in from the first frame on.
// It reads no file: the times, the check box's state and the pictures are
// built in, and so are the fonts' faces, as the tool ends up with them on a
// desktop without Segoe UI and Tahoma (Open Sans Light at 92 %, DejaVu Sans).

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

// The layout is drawn for a screen 800 pixels wide and scaled to the
// primary screen's width, halves rounded up.
class Scale
{
public:
    explicit Scale(int screenWidth) : m_(screenWidth > 0 ? screenWidth : kDesignWidth) {}

    int operator()(int a) const { return (2 * a * m_ + kDesignWidth) / (2 * kDesignWidth); }

    QRect Box(int left, int top, int width, int height) const
    {
        const int l = (*this)(left), t = (*this)(top);
        return {l, t, (*this)(left + width) - l, (*this)(top + height) - t};
    }

private:
    static constexpr int kDesignWidth = 800;
    int m_;
};

enum class Face
{
    Light,
    LightUnderlined,
    Bold
};

QFont DesignFont(Face face, int px)
{
    QFont f(face == Face::Bold ? QStringLiteral("Open Sans") : QStringLiteral("Open Sans Light"));
    f.setWeight(face == Face::Bold ? QFont::Bold : QFont::Normal);
    f.setStretch(92);
    f.setPixelSize(px);
    f.setUnderline(face == Face::LightUnderlined);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void SetColor(QWidget* w, QPalette::ColorRole role, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
}

void RoundCorners(QWidget* w)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(w->rect()), 10, 10);
    w->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

const QColor kWindowBlue(0, 0, 0x2D);
const QColor kPanelRose(0xFF, 0xEC, 0xEC);
const QColor kFieldGrey(0xF3, 0xF3, 0xF3);
const QColor kFocusYellow(0xFF, 0xFF, 0x8C);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);
const QColor kWhite(255, 255, 255);

struct Caption
{
    int left, top, px;
    Face face;
    const char* text;
};

// The hour panel's column heads and the ": " between hours and minutes.
constexpr Caption kPanelLabels[] = {
    {15, 1, 19, Face::Light, "Hora"},       {127, 0, 19, Face::Light, "Minuto(s)"}, {98, 17, 27, Face::Bold, ": "},
    {98, 65, 27, Face::Bold, ": "},         {282, 1, 19, Face::Light, "Hora"},      {365, 17, 27, Face::Bold, ": "},
    {394, 0, 19, Face::Light, "Minuto(s)"}, {365, 65, 27, Face::Bold, ": "},        {530, 1, 19, Face::Light, "Hora"},
    {613, 17, 27, Face::Bold, ": "},        {642, 0, 19, Face::Light, "Minuto(s)"}, {613, 65, 27, Face::Bold, ": "},
};

struct Field
{
    int left, top;
    const char* text;
};

// H1, M1, H2, M2, ... M6 in tab order, holding the times 07:30, 10:00,
// 12:15, 15:00, 17:30 and 20:00.
constexpr std::array<Field, 12> kFields = {{
    {15, 26, "07"},
    {127, 26, "30"},
    {17, 74, "10"},
    {127, 74, "00"},
    {282, 26, "12"},
    {394, 26, "15"},
    {282, 74, "15"},
    {394, 74, "00"},
    {530, 26, "17"},
    {642, 26, "30"},
    {530, 74, "20"},
    {642, 74, "00"},
}};

class Window : public QWidget
{
public:
    Window() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        fade_.setInterval(16);
        connect(&fade_, &QTimer::timeout, this, [this] {
            step_ += 5;
            setWindowOpacity(step_ > 245 ? 1.0 : step_ / 255.0);
            if (step_ > 245)
                fade_.stop();
        });
    }

protected:
    // The fade-in and the taskbar's picture start once the first frame is out.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] {
                QIcon icon;
                icon.addFile(QStringLiteral(":/plain/app-64.png"));
                icon.addFile(QStringLiteral(":/plain/app-93x61.png"));
                QApplication::setWindowIcon(icon);
                fade_.start();
            });
        }
        return QWidget::event(e);
    }

private:
    QTimer fade_;
    int step_ = 0;
    bool painted_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    const Scale s(screen ? screen->geometry().width() : 0);

    Window window;
    window.setWindowTitle(QStringLiteral("AdmFor00"));
    window.setAutoFillBackground(true);
    SetColor(&window, QPalette::Window, kWindowBlue);
    window.setWindowOpacity(0.0);

    auto* title = new QLabel(QStringLiteral("CONFIGURAÇÃO DO QUORVELO"), &window);
    title->setFont(DesignFont(Face::LightUnderlined, s(27)));
    title->setGeometry(s.Box(8, 8, 786, 49));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    SetColor(title, QPalette::WindowText, kYellow);

    auto* bevel = new QFrame(&window);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(s.Box(8, 63, 773, 82));
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* unused = new QLabel(&window);
    unused->setGeometry(s.Box(467, 342, 31, 32));
    unused->hide();

    auto* instruction = new QLabel(
        QStringLiteral("Preencha as horas e minutos que vc deseja que o chame para fazer os exercícios (ESC retorna)"),
        &window);
    instruction->setFont(DesignFont(Face::Light, s(16)));
    instruction->move(s(30), s(179));
    instruction->adjustSize();
    SetColor(instruction, QPalette::WindowText, kYellow);

    auto* toggle = new QPushButton(QStringLiteral("CLIQUE PARA A APRESENTAÇÃO AUTOMÁTICA OU NÃO"), &window);
    toggle->setFont(DesignFont(Face::Light, s(16)));
    toggle->setGeometry(s.Box(30, 92, 400, 35));
    toggle->setFocusPolicy(Qt::NoFocus);
    toggle->setCursor(Qt::PointingHandCursor);
    SetColor(toggle, QPalette::ButtonText, kNavy);

    auto* check = new QLabel(&window);
    check->setGeometry(s.Box(436, 92, 31, 35));
    check->setScaledContents(true);
    check->setPixmap(QPixmap(QStringLiteral(":/plain/NAOOK.JPG")));

    auto* close = new QLabel(QStringLiteral("FECHA"), &window);
    close->setFont(DesignFont(Face::Bold, s(20)));
    close->setGeometry(s.Box(30, 368, 212, 50));
    close->setAlignment(Qt::AlignCenter);
    close->setAutoFillBackground(true);
    SetColor(close, QPalette::Window, kWindowBlue);
    SetColor(close, QPalette::WindowText, kWhite);
    close->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    close->setFrameRect(close->rect().adjusted(5, 5, -5, -5));

    auto* save = new QPushButton(QStringLiteral("GRAVA DADOS"), &window);
    save->setFont(DesignFont(Face::Light, s(20)));
    save->setGeometry(s.Box(648, 368, 133, 50));
    save->setCursor(Qt::PointingHandCursor);
    SetColor(save, QPalette::ButtonText, kNavy);

    auto* panel = new QWidget(&window);
    panel->setGeometry(s.Box(30, 206, 751, 107));
    panel->setAutoFillBackground(true);
    SetColor(panel, QPalette::Window, kPanelRose);
    for (const Caption& c : kPanelLabels) {
        auto* label = new QLabel(QString::fromUtf8(c.text), panel);
        label->setFont(DesignFont(c.face, s(c.px)));
        label->move(s(c.left), s(c.top));
        label->adjustSize();
        SetColor(label, QPalette::WindowText, kNavy);
    }
    // Below the panel's lower edge, clipped: never seen.
    for (const int top : {351, 371}) {
        auto* hidden = new QLabel(panel);
        hidden->setFont(DesignFont(Face::Light, s(16)));
        hidden->setGeometry(s.Box(14, top, 200, 21));
    }

    // A field's height follows its font: 4/3 of the characters' height
    // (2724/2048, rounded) and its frame.
    const int fieldPx = s(16);
    const int fieldHeight = (2 * fieldPx * 2724 + 2048) / (2 * 2048) + 8;
    std::array<QLineEdit*, 12> fields{};
    QWidget* previous = save;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // Its text comes once it has its font: it lays its text out at each.
        auto* edit = new QLineEdit(panel);
        edit->setFont(DesignFont(Face::Light, fieldPx));
        edit->setText(QString::fromLatin1(kFields[i].text));
        const QRect box = s.Box(kFields[i].left, kFields[i].top, 65, 1);
        edit->setGeometry(box.left(), box.top(), box.width(), fieldHeight);
        edit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        edit->setFocusPolicy(Qt::TabFocus);
        QPalette colors = edit->palette();
        colors.setColor(QPalette::Base, i == 0 ? kFocusYellow : kFieldGrey);
        colors.setColor(QPalette::Text, kNavy);
        colors.setColor(QPalette::Window, kWindowBlue); // the frame's shade, as in the tool
        edit->setPalette(colors);
        QWidget::setTabOrder(previous, edit);
        previous = edit;
        fields[i] = edit;
    }

    auto* state = new QCheckBox(QStringLiteral("AprChe"), &window);
    QFont stateFont(QStringLiteral("DejaVu Sans"));
    stateFont.setPixelSize(s(11));
    state->setFont(stateFont);
    state->setGeometry(s.Box(496, 100, 31, 27));
    state->setChecked(true);
    state->hide();

    for (QWidget* w : {panel, static_cast<QWidget*>(save), static_cast<QWidget*>(close)})
        RoundCorners(w);

    if (screen)
        window.setGeometry(screen->availableGeometry());
    fields[0]->setFocus();
    fields[0]->selectAll();
    window.show();
    window.activateWindow(); // no window manager activates it under Xvfb
    return app.exec();
}
