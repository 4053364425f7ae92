/*
 * Two fixed-size about windows are built here from child controls placed by pixel. ShowAboutBox
 * goes through CreateAboutBoxes, which makes both boxes on the first call and has each one's
 * FormCreate fill in its memory captions. In Tf_about, three labels act as tabs: a click goes to
 * ShowPage, which shows one panel and makes its label bold, while mouse moves go to HoverOver for
 * the colours. Closing by the boxes' own buttons only hides them, so page, position and memory
 * figures last until DestroyAboutBoxes.
 */
#include "ui/about/about_form.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "platform/controls/accessible.h"
#include "platform/dispatcher.h"
#include "platform/memory_status.h"
#include "ui/main_window/program_icon.h"

namespace ksr {

// Both are null until CreateAboutBoxes and again after DestroyAboutBoxes.
Tf_about* f_about = nullptr;
TForm3* Form3 = nullptr;

namespace {

TFont Tahoma(int height, TColor color = clWindowText, bool bold = false) {
    TFont f;
    f.name = QStringLiteral("Tahoma");
    f.height = height;
    f.color = color;
    f.bold = bold;
    return f;
}

// The label sizes itself to its caption, so a caller may use width() straight after this returns,
// as the right alignment of Label15 does. The parent widget owns the label.
TLabel* Text(QWidget* parent, const char* name, int left, int top, const QString& caption, const TFont& font) {
    auto* l = new TLabel(parent, QString::fromLatin1(name));
    l->move(left, top);
    l->SetFont(font);
    l->SetTransparent(true);
    l->SetAutoSize(true);
    l->SetCaption(caption);
    return l;
}

// A page of the about box: white, lines of credits with bold headings.
TPanel* Page(QWidget* parent, const char* name, int top, const std::vector<std::pair<QString, bool>>& lines) {
    auto* page = new TPanel(parent, QString::fromLatin1(name));
    SetBounds(page, 0, top, 321, 153);
    page->SetColor(clWhite);
    // An empty entry only adds a gap of 8, any other takes 17. Panel3's entries thus fall at y =
    // 8, 25 and 42, the gap at 59, then 67 and 84. Nothing checks the page's height of 153: a
    // ninth full line would start at 144 and be cut off.
    int y = 8;
    for (const auto& [text, bold] : lines) {
        if (!text.isEmpty()) Text(page, "", bold ? 16 : 28, y, text, Tahoma(13, clWindowText, bold));
        y += text.isEmpty() ? 8 : 17;
    }
    return page;
}

// CustomizeWindowHint turns off the default title bar buttons, leaving just the title and the
// close button asked for here.
Qt::WindowFlags BoxFlags() {
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
           Qt::CustomizeWindowHint;
}

}  // namespace

QImage AboutPicture() {
    QImage img(153, 137, QImage::Format_RGB32);
    // The format has no alpha, so this white is what shows outside the rounded corners; it matches
    // the white behind the picture in Tf_about.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 153, 137);
    g.setColorAt(0, QColor(30, 60, 110));
    g.setColorAt(1, QColor(20, 140, 160));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 149, 133), 14, 14);
    p.setPen(QPen(QColor(140, 230, 255), 3));
    for (int i = 0; i < 3; ++i) {
        // Radii are 18, 32 and 46 around (62, 68), the middle of the speaker's wide edge. Qt
        // counts angles in sixteenths of a degree: from -45 over 90 degrees, the waves open to the
        // right.
        const double r = 18 + i * 14;
        p.drawArc(QRectF(62 - r, 68 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    QPainterPath speaker;
    speaker.moveTo(30, 56); speaker.lineTo(44, 56); speaker.lineTo(62, 40);
    speaker.lineTo(62, 96); speaker.lineTo(44, 80); speaker.lineTo(30, 80); speaker.closeSubpath();
    p.drawPath(speaker);
    return img;
}

Tf_about::Tf_about() : QWidget(nullptr, BoxFlags()) {
    setObjectName(QStringLiteral("f_about"));
    DescribeContainer(this);  // a reader meets the shown page's lines, not the hidden ones
    setWindowTitle(tr("О программе..."));
    setFixedSize(520, 411);

    // Created first, so it lies beneath the later controls, and larger than the form on every
    // side, so its white covers the whole background.
    Shape2 = new TShape(this, QStringLiteral("Shape2"), TShape::Kind::Rectangle);
    SetBounds(Shape2, -8, -8, 537, 425);
    Shape2->SetBrushColor(clWhite);
    Shape2->SetPen(false);

    const TFont pageLabel = Tahoma(11, clGray);
    Label25 = new TLabel(this, QStringLiteral("Label25"));
    SetBounds(Label25, 33, 342, 72, 13);
    Label25->SetFont(Tahoma(11, clGray, true));
    Label25->SetCaption(tr("главное"));
    Label25->SetTransparent(true);

    // Label1 and Label2 stay empty until FormCreate; they stand in the rows of Label6 and Label8
    // and hold the values for those captions.
    Label1 = Text(this, "Label1", 176, 374, QString(), Tahoma(11));
    Label2 = Text(this, "Label2", 104, 390, QString(), Tahoma(11));
    Label8 = Text(this, "Label8", 8, 390, tr("Загрузка памяти: "), Tahoma(11));
    Label6 = Text(this, "Label6", 8, 374, tr("Доступная физическая память: "), Tahoma(11));
    Shape1 = new TShape(this, QStringLiteral("Shape1"), TShape::Kind::Rectangle);
    SetBounds(Shape1, 9, 368, 504, 1);
    Shape1->SetPen(true, clGray);

    Image2 = new TImage(this, QStringLiteral("Image2"));
    SetBounds(Image2, 8, 8, 41, 41);
    Image2->SetPicture(ProgramIcon());
    Label3 = Text(this, "Label3", 56, 8, QStringLiteral("KSR 3.1"), Tahoma(19, clWindowText, true));
    Label4 = Text(this, "Label4", 56, 33, tr("Версия 3.1, сборка 2026 года"), Tahoma(13));

    Shape5 = new TShape(this, QStringLiteral("Shape5"), TShape::Kind::RoundRect);
    SetBounds(Shape5, 424, 376, 89, 25);
    Shape5->SetBrushColor(clWhite);
    Shape5->SetPen(true, clGray);
    Label14 = Text(this, "Label14", 446, 380, tr("Хорошо"), Tahoma(13, clMaroon));

    Label15 = Text(this, "Label15", 0, 342, tr("информация"), pageLabel);
    Label15->move(351 - Label15->width(), 342);  // right-aligned, width fitted to the text
    // Label16 and Label17 are not shown: HoverOver takes its normal and highlighted colours from
    // their fonts, so removing them breaks the hover effect.
    Label16 = Text(this, "Label16", 480, 112, QStringLiteral("Label16"), Tahoma(11, clGray));
    Label16->hide();
    Label17 = Text(this, "Label17", 477, 128, QStringLiteral("Label17"), Tahoma(11, clNavy));
    Label17->hide();
    Label13 = new TLabel(this, QStringLiteral("Label13"));
    SetBounds(Label13, 125, 342, 128, 13);
    Label13->SetFont(pageLabel);
    Label13->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label13->SetCaption(tr("дополнительно"));
    Label13->SetTransparent(true);

    Image1 = new TImage(this, QStringLiteral("Image1"));
    SetBounds(Image1, 360, 8, 153, 137);
    Image1->SetPicture(AboutPicture());

    Panel2 = Page(this, "Panel2", 176,
                  {{tr("Персонал компании:"), true},
                   {tr("Руководитель проекта"), false},
                   {tr("Художник скинов"), false},
                   {tr("Инженер по тестированию"), false},
                   {tr("Технический писатель"), false}});
    Panel1 = Page(this, "Panel1", 184,
                  {{tr("Команда ksr3.1"), true},
                   {tr("Программирование:"), true},
                   {tr("Ведущий разработчик"), false},
                   {tr("Разработчик воспроизведения"), false},
                   {QString(), false},
                   {tr("© Команда ksr3.1, 2026"), true},
                   {tr("Сделано для Linux"), false}});
    Panel3 = Page(this, "Panel3", 176,
                  {{tr("Электронная почта:"), true},
                   {tr("office@example.org - организационные вопросы"), false},
                   {tr("dev@example.org - вопросы по программам"), false},
                   {QString(), false},
                   {tr("Официальный сайт нашей компании:"), true},
                   {QStringLiteral("www.example.org"), false}});

    // Label14 is in this loop for the cursor and hover, but it is no tab, so ShowPage leaves its
    // font alone.
    for (TLabel* l : {Label25, Label13, Label15, Label14}) {
        l->setCursor(Qt::PointingHandCursor);
        l->OnMouseMove = [this, l](const MouseArgs&) { HoverOver(l); };
    }
    Label25->OnClick = [this] { Label25Click(); };
    Label13->OnClick = [this] { Label13Click(); };
    Label15->OnClick = [this] { Label15Click(); };
    Label14->OnClick = [this] { Label14Click(); };
}

// Memory is read once, at creation; showing the box again does not refresh the figures.
void Tf_about::FormCreate() {
    const MemoryStatus status = ReadMemoryStatus();
    Label1->SetCaption(FormatMemoryTotal(status.totalBytes, QLocale::system()));
    Label2->SetCaption(FormatMemoryLoad(status.loadPercent));
}

void Tf_about::ShowPage(TPanel* page, TLabel* bold) {
    Panel1->setVisible(page == Panel1);
    Panel2->setVisible(page == Panel2);
    Panel3->setVisible(page == Panel3);
    for (TLabel* l : {Label25, Label13, Label15}) {
        // Starting from the label's current font keeps the colour HoverOver last gave it; only the
        // weight changes.
        TFont f = l->Font();
        f.bold = l == bold;
        l->SetFont(f);
    }
    // Bold changes the width of this self-sizing label, so its right edge is set back to 351: at
    // 70 pixels wide it starts at 281, at 76 at 275.
    Label15->move(351 - Label15->width(), 342);
}

// The numbers of labels and panels do not match, so keep these pairs in step with the captions set
// in the constructor.
void Tf_about::Label25Click() { ShowPage(Panel1, Label25); }
void Tf_about::Label13Click() { ShowPage(Panel2, Label13); }
void Tf_about::Label15Click() { ShowPage(Panel3, Label15); }
void Tf_about::Label14Click() { hide(); }

void Tf_about::HoverOver(TLabel* label) {
    // All four are recoloured on each move, which clears the previous highlight. Label14 therefore
    // loses its initial maroon at the first hover.
    for (TLabel* l : {Label14, Label13, Label15, Label25}) {
        l->SetFontColor(l == label ? Label17->Font().color : Label16->Font().color);
    }
}

void Tf_about::showEvent(QShowEvent* e) {
    // Centred on the first show only, so a box the user has moved reopens where it was left. On a
    // 1920 x 1080 screen at the origin, the 520 x 411 box goes to (700, 334).
    if (!shown_before_) {
        shown_before_ = true;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
    }
    QWidget::showEvent(e);
}

void CreateAboutBoxes() {
    // Form3 alone stands for both boxes, so it must be created first and cleared together with
    // f_about.
    if (Form3) return;
    // Each global reference is set before its creation handler runs.
    Form3 = new TForm3;
    Dispatch([] { Form3->FormCreate(); });
    f_about = new Tf_about;
    Dispatch([] { f_about->FormCreate(); });
}

void DestroyAboutBoxes() {
    delete f_about;
    f_about = nullptr;
    delete Form3;
    Form3 = nullptr;
}

void ShowAboutBox() {
    CreateAboutBoxes();
    // A call arriving after Form3 is set but before f_about is returns early from CreateAboutBoxes
    // and finds no box to show.
    if (!f_about) return;
    // A box left minimised (by "_" or from the taskbar) comes back too: show() alone keeps it there.
    f_about->setWindowState(f_about->windowState() & ~Qt::WindowMinimized);
    f_about->show();
    f_about->raise();
    f_about->activateWindow();
}

TForm3::TForm3() : QWidget(nullptr, BoxFlags()) {
    setObjectName(QStringLiteral("Form3"));
    DescribeContainer(this);
    setWindowTitle(tr("О программе..."));
    setFixedSize(389, 325);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* banner = new TImage(this, QStringLiteral("Image1"));
    SetBounds(banner, 0, 0, 393, 121);
    // The picture is stretched without keeping its proportions, about 2.6 times in width and 0.9
    // in height. The labels created after it lie on top.
    banner->SetPicture(AboutPicture().scaled(393, 121));
    Text(this, "Label1", 8, 8, QStringLiteral("2026"), Tahoma(11, clWhite));
    Text(this, "Label2", 8, 24, tr("Команда ksr3.1"), Tahoma(11, clWhite));
    auto* icon = new TImage(this, QStringLiteral("Image2"));
    SetBounds(icon, 8, 136, 32, 32);
    icon->SetPicture(ProgramIcon());
    Text(this, "Label3", 56, 136, tr("Команда ksr3.1 — KSR 3.1"), Tahoma(11));
    Text(this, "Label4", 56, 153, tr("Версия 3.0"), Tahoma(11));
    Text(this, "Label5", 56, 169, tr("Автор: ведущий разработчик"), Tahoma(11));
    Text(this, "Label6", 56, 201, tr("Сделано для Linux"), Tahoma(11));
    Text(this, "Label8", 56, 218, tr("2026, Команда ksr3.1"), Tahoma(11));
    auto* line = new TShape(this, QStringLiteral("Shape1"), TShape::Kind::Rectangle);
    SetBounds(line, 9, 272, 369, 1);
    line->SetPen(true, clGray);
    Text(this, "Label10", 8, 278, tr("Доступная физическая память: "), Tahoma(11));
    // Only the controls needed after construction are kept in members; the others are reached
    // through their parent, which deletes them.
    Label7 = Text(this, "Label7", 176, 278, QString(), Tahoma(11));
    Text(this, "Label11", 8, 294, tr("Загрузка памяти: "), Tahoma(11));
    Label9 = Text(this, "Label9", 104, 294, QString(), Tahoma(11));
    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"));
    SetBounds(BitBtn1, 304, 280, 73, 25);
    BitBtn1->setText(tr("ОК"));
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
}

void TForm3::FormCreate() {
    const MemoryStatus status = ReadMemoryStatus();
    Label7->SetCaption(FormatMemoryTotal(status.totalBytes, QLocale::system()));
    Label9->SetCaption(FormatMemoryLoad(status.loadPercent));
}

void TForm3::BitBtn1Click() { hide(); }

}  // namespace ksr
