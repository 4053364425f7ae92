// Builds the main window's controls as the form lays them out. Within a parent, controls are
// created from bottom to top; windowed controls (panels, lists, bitmap buttons) come after the
// graphic ones, so they lie above them.
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/main_window/form1.h"
#include "ui/main_window/program_icon.h"

namespace ksr {

namespace {

// Creates every control of the main window and stores the pointers in its members. The small
// makers below create a control under a parent, name it and set its bounds relative to that
// parent; the five Build methods call them with fixed positions, sizes and colours. The window's
// constructor runs those methods in the order they stand here, and the order matters, since a
// sibling made later is drawn over an earlier one. All five must finish before events are bound or
// playback is shown, because that code uses the pointers without checking them.
TFont Font(const char* name, int height, TColor color, bool bold = false) {
    TFont f;
    f.name = QString::fromUtf8(name);
    f.height = height;
    f.color = color;
    f.bold = bold;
    return f;
}

// The outline is off unless a caller asks for it, leaving a plain area of the brush colour. The
// one-pixel-high shapes turn it on, so that they appear as thin lines in the pen colour.
TShape* MakeShape(QWidget* parent, const char* name, TShape::Kind kind, int l, int t, int w, int h, TColor brush,
                  bool pen = false, TColor penColor = clBlack) {
    auto* s = new TShape(parent, QString::fromLatin1(name), kind);
    SetBounds(s, l, t, w, h);
    s->SetBrushColor(brush);
    s->SetPen(pen, penColor);
    return s;
}

TImage* MakeImage(QWidget* parent, const char* name, int l, int t, int w, int h, bool stretch = false,
                  bool transparent = false) {
    auto* i = new TImage(parent, QString::fromLatin1(name));
    SetBounds(i, l, t, w, h);
    i->SetStretch(stretch);
    i->SetTransparent(transparent);
    return i;
}

TSpeedButton* MakeSpeedButton(QWidget* parent, const char* name, int l, int t, int w, int h, const QString& caption,
                              const TFont& font) {
    auto* b = new TSpeedButton(parent, QString::fromLatin1(name));
    SetBounds(b, l, t, w, h);
    b->SetCaption(caption);
    b->SetFont(font);
    return b;
}

TLabel* MakeLabel(QWidget* parent, const char* name, int l, int t, int w, int h, const QString& caption,
                  const TFont& font, bool transparent = true) {
    auto* lab = new TLabel(parent, QString::fromLatin1(name));
    SetBounds(lab, l, t, w, h);
    lab->SetFont(font);
    lab->SetCaption(caption);
    lab->SetTransparent(transparent);
    return lab;
}

// The text becomes the button's hint, not a caption: the face carries only the glyph, so the hint
// is the only wording given here.
TBitBtn* MakeBitBtn(QWidget* parent, const char* name, int l, int t, int w, int h, const QString& hint,
                    DesignGlyph glyph) {
    auto* b = new TBitBtn(parent, QString::fromLatin1(name));
    SetBounds(b, l, t, w, h);
    b->SetHint(hint);
    b->SetGlyph(DesignTimeGlyph(glyph));
    return b;
}

TPanel* MakePanel(QWidget* parent, const char* name, int l, int t, int w, int h, TColor color) {
    auto* p = new TPanel(parent, QString::fromLatin1(name));
    SetBounds(p, l, t, w, h);
    p->SetColor(color);
    return p;
}

}  // namespace

void TForm1::BuildTitlePanel() {
    // The main panels meet edge to edge: this one ends at 16 + 153 = 169, where Panel1 starts, and
    // at 24 + 281 = 305, where Panel13 starts. Changing its size means moving both neighbours.
    menu = MakePanel(this, "menu", 24, 16, 281, 153, clBackground);
    const TFont white = Font("Tahoma", 11, clWhite);
    Shape6 = MakeShape(menu, "Shape6", TShape::Kind::Rectangle, 0, 136, 281, 18, clBlack);
    Image1 = MakeImage(menu, "Image1", 0, 0, 281, 153);
    Image6 = MakeImage(menu, "Image6", 115, 91, 118, 51, true, true);
    // Both ellipses reach past the panel's top and right edges and are cut off there; of Shape7's
    // 49 rows, the 27 below the top edge remain. Shape8 has the same size but sits 5 pixels to the
    // right and 2 higher, in the background colour, so it covers Shape7 except for a maroon rim at
    // the lower left.
    Shape7 = MakeShape(menu, "Shape7", TShape::Kind::Ellipse, 208, -22, 105, 49, clMaroon);
    Shape8 = MakeShape(menu, "Shape8", TShape::Kind::Ellipse, 213, -24, 105, 49, clBackground);
    Image8 = MakeImage(menu, "Image8", 232, 88, 57, 81, true, true);
    Shape5 = MakeShape(menu, "Shape5", TShape::Kind::Rectangle, 232, -2, 57, 20, clBlack);
    // Each slider is a wide picture with a narrow handle made after it: Image10 over Image9, and
    // Image4 over Image3. Were the order reversed, the wide picture would cover the handle and
    // take its mouse presses.
    Image9 = MakeImage(menu, "Image9", 11, 98, 67, 8, true);
    Image10 = MakeImage(menu, "Image10", 40, 92, 6, 15);
    Image3 = MakeImage(menu, "Image3", 11, 75, 221, 13);
    Image4 = MakeImage(menu, "Image4", 13, 73, 4, 15);
    SpeedButton4 = MakeSpeedButton(menu, "SpeedButton4", 248, 96, 25, 16, QStringLiteral("->"), white);
    SpeedButton5 = MakeSpeedButton(menu, "SpeedButton5", 248, 112, 25, 16, QStringLiteral("P+"), white);
    SpeedButton6 = MakeSpeedButton(menu, "SpeedButton6", 248, 128, 25, 16, QStringLiteral("V-"), white);
    // The three buttons are 17 pixels wide but 16 apart, so neighbours share one column of border;
    // the rightmost ends at 264 + 17 = 281, the panel's edge.
    SpeedButton1 = MakeSpeedButton(menu, "SpeedButton1", 264, 0, 17, 17, QStringLiteral("X"), white);
    SpeedButton2 = MakeSpeedButton(menu, "SpeedButton2", 248, 0, 17, 17, QStringLiteral("_"), white);
    SpeedButton3 = MakeSpeedButton(menu, "SpeedButton3", 232, 0, 17, 17, tr("И"), white);
    Label8 = MakeLabel(menu, "Label8", 2, 139, 64, 13, QString(), white);
    Label8->SetColor(RGBColor(73, 73, 73));
    // Auto-size is switched on before the text is set, so the text is applied with it in force and
    // the 64 by 13 box above is just a starting size.
    Label8->SetAutoSize(true);
    Label8->SetCaption(QStringLiteral("ZLT KSR 3.1"));
    Shape3 = MakeShape(menu, "Shape3", TShape::Kind::Rectangle, 2, 138, 119, 1, clWhite, true, RGBColor(73, 73, 73));
    Shape2 = MakeShape(menu, "Shape2", TShape::Kind::Circle, -24, -16, 49, 33, clMaroon);
    Shape4 = MakeShape(menu, "Shape4", TShape::Kind::Rectangle, 131, 121, 87, 1, clWhite, true, RGBColor(73, 73, 73));
    // Label11 fills rows 97 to 121 and Label14 starts at 122, with the same left edge and width,
    // so the two centred times line up around the line that Shape4 draws at 121.
    Label11 = MakeLabel(menu, "Label11", 126, 97, 97, 25, QStringLiteral("00 : 00"), Font("Arial", 19, clLime));
    Label11->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label14 = MakeLabel(menu, "Label14", 126, 122, 97, 25, QStringLiteral("00 : 00"),
                        Font("Arial", 11, RGBColor(126, 126, 126)));
    Label14->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TForm1::BuildTransportButtons() {
    // These buttons belong to the window, not to menu, so their coordinates are the window's: top
    // 45 is row 29 of the panel. They show over it because they are made after it. Each is 45 wide
    // but starts 37 to 40 pixels after the previous one, so neighbours overlap: BitBtn1 reaches 71
    // while BitBtn2 starts at 64, and the later button lies on top.
    BitBtn1 = MakeBitBtn(this, "BitBtn1", 26, 45, 45, 43, tr("Воспроизвести"), DesignGlyph::Play);
    BitBtn2 = MakeBitBtn(this, "BitBtn2", 64, 45, 45, 43, tr("Стоп"), DesignGlyph::Stop);
    BitBtn3 = MakeBitBtn(this, "BitBtn3", 104, 45, 45, 43, tr("Пауза"), DesignGlyph::Pause);
    BitBtn4 = MakeBitBtn(this, "BitBtn4", 144, 45, 45, 43, tr("Назад"), DesignGlyph::Back);
    BitBtn5 = MakeBitBtn(this, "BitBtn5", 182, 45, 45, 43, tr("Вперед"), DesignGlyph::Next);
    BitBtn6 = MakeBitBtn(this, "BitBtn6", 222, 45, 45, 43, tr("В начало"), DesignGlyph::Begin);
    BitBtn7 = MakeBitBtn(this, "BitBtn7", 259, 45, 45, 43, tr("В конец"), DesignGlyph::End);
}

void TForm1::BuildPlaylistPanel() {
    Panel1 = MakePanel(this, "Panel1", 24, 169, 281, 344, clBackground);
    const TFont command = Font("MS Sans Serif", 11, clWhite);
    Image2 = MakeImage(Panel1, "Image2", 0, 0, 281, 344);
    Label5 = MakeLabel(Panel1, "Label5", 133, 259, 81, 10, QString(), Font("Tahoma", 8, clWhite));
    Label5->hide();
    Shape1 = MakeShape(Panel1, "Shape1", TShape::Kind::Rectangle, 112, 272, 169, 40, clBlack);
    Label13 = MakeLabel(Panel1, "Label13", 171, 293, 43, 13, tr("Загр"), command);
    Label12 = MakeLabel(Panel1, "Label12", 123, 293, 43, 13, tr("Сохр"), command);
    Label10 = MakeLabel(Panel1, "Label10", 174, 277, 43, 13, tr("Очист"), command);
    Label9 = MakeLabel(Panel1, "Label9", 123, 277, 43, 13, tr("Удал."), command);
    for (TLabel* l : {Label13, Label12, Label10, Label9}) l->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Image11 = MakeImage(Panel1, "Image11", 224, 248, 65, 76, true, true);
    Shape9 = MakeShape(Panel1, "Shape9", TShape::Kind::Ellipse, -32, 264, 145, 81, clMaroon);
    Shape10 = MakeShape(Panel1, "Shape10", TShape::Kind::Ellipse, 8, 272, 81, 41, clBackground);
    Shape10->hide();
    SpeedButton77 = MakeSpeedButton(Panel1, "SpeedButton77", 40, 280, 23, 22, QString(), command);
    SpeedButton77->hide();
    // Made after the two ellipses so that the picture lies over the right end of Shape9, which
    // reaches to 113.
    Image12 = MakeImage(Panel1, "Image12", 78, 281, 49, 49);
    Image12->SetPicture(ProgramIcon());

    ListBox1 = new TListBox(Panel1, QStringLiteral("ListBox1"));
    // ListBox1 and the hidden ListBox2 show the same playlist model, one its names and the other
    // its paths. A row number therefore means the same entry in both, with no copying between
    // them.
    ListBox1->ShowModel(&Entries, Playlist::NameRole);
    SetBounds(ListBox1, 8, 8, 265, 249);
    ListBox1->SetColor(clBtnText);
    ListBox1->SetFont(Font("Tahoma", 11, clWhite));
    ListBox1->SetItemHeight(13);
    // Starts where Shape1 ends (272 + 40 = 312) and is 40 high, so its last 8 rows fall below the
    // 344 of Panel1 and are cut off.
    Panel5 = MakePanel(Panel1, "Panel5", 0, 312, 281, 40, clMaroon);
    BitBtn12 = MakeBitBtn(Panel1, "BitBtn12", 235, 267, 45, 43, tr("Открыть файл"), DesignGlyph::Open);
}

void TForm1::BuildRightContainer() {
    Panel13 = MakePanel(this, "Panel13", 305, 16, 281, 460, clMaroon);
    // The layout, not the bounds given below, decides where the two panels sit. Qt layouts skip
    // hidden widgets, so when Panel10 is shown alone it moves up to the top instead of staying at
    // 284.
    auto* stack = new QVBoxLayout(Panel13);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    Panel11 = MakePanel(Panel13, "Panel11", 0, 0, 281, 284, clBackground);
    // A fixed height stops the layout from stretching or squeezing the panel, whose children are
    // placed at absolute positions.
    Panel11->setFixedHeight(284);
    Image5 = MakeImage(Panel11, "Image5", 0, 0, 281, 284);
    Panel12 = MakePanel(Panel11, "Panel12", 8, 11, 265, 265, clBlack);

    Panel10 = MakePanel(Panel13, "Panel10", 0, 284, 281, 175, clBlack);
    Panel10->setFixedHeight(175);
    PageControl1 = new TPageControl(Panel10, QStringLiteral("PageControl1"));
    SetBounds(PageControl1, 7, 11, 269, 155);

    // The pages are made without a parent; adding them to PageControl1 further down hands them
    // over, and from then on it owns and deletes them.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    Panel9 = new TPanel(TabSheet2, QStringLiteral("Panel9"));
    Panel9->SetColor(clBlack);
    Panel9->SetBevel(TPanel::Bevel::Raised);
    auto* fill2 = new QVBoxLayout(TabSheet2);
    fill2->setContentsMargins(0, 0, 0, 0);
    fill2->addWidget(Panel9);
    ListBox3 = new TListBox(Panel9, QStringLiteral("ListBox3"));
    ListBox3->SetColor(clMenuText);
    ListBox3->SetFont(Font("Tahoma", 11, clWhite));
    ListBox3->SetItemHeight(13);
    auto* fill9 = new QVBoxLayout(Panel9);
    // The one-pixel margin keeps the list off the panel's edge, where the raised bevel is drawn;
    // with a margin of 0 the list would cover it.
    fill9->setContentsMargins(1, 1, 1, 1);
    fill9->addWidget(ListBox3);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    Panel8 = new TPanel(TabSheet1, QStringLiteral("Panel8"));
    Panel8->SetColor(clBlack);
    Panel8->SetBevel(TPanel::Bevel::Raised);
    auto* fill1 = new QVBoxLayout(TabSheet1);
    fill1->setContentsMargins(0, 0, 0, 0);
    fill1->addWidget(Panel8);
    SpeedButton776 = MakeSpeedButton(Panel8, "SpeedButton776", 192, 4, 65, 17, tr("Добавить"),
                                     Font("MS Sans Serif", 11, clWhite));
    // The folder controls are only placed here. InitFolderBrowser gives them their starting folder
    // later, once the window has reached the screen.
    DirectoryListBox1 = new TDirectoryListBox(Panel8, QStringLiteral("DirectoryListBox1"));
    SetBounds(DirectoryListBox1, 1, 24, 168, 99);
    DriveComboBox1 = new TDriveComboBox(Panel8, QStringLiteral("DriveComboBox1"));
    SetBounds(DriveComboBox1, 3, 3, 185, 19);
    FileListBox1 = new TFileListBox(Panel8, QStringLiteral("FileListBox1"));
    SetBounds(FileListBox1, 168, 24, 92, 100);
    FileListBox1->SetItemHeight(13);
    // The same patterns as the first filter of OpenDialog1. A file type added to one has to be
    // added to the other, or the folder browser and the dialog will offer different files.
    FileListBox1->Mask = QStringLiteral("*.mp3;*.mid;*.midi;*.wav;*.wma;*.wmv;");

    PageControl1->addTab(TabSheet2, tr("Скины"));
    PageControl1->addTab(TabSheet1, tr("Плейлист"));
    PageControl1->setCurrentWidget(TabSheet2);

    stack->addWidget(Panel11);
    stack->addWidget(Panel10);
    // The panels take 284 + 175 = 459 of the 460 rows. The stretch absorbs what is left, which is
    // most of the height when one panel is hidden, and so keeps the visible one at the top.
    stack->addStretch(1);
    // An explicit hide keeps each panel hidden when the window itself is shown; without it, Qt
    // would show them along with their parent.
    Panel11->hide();
    Panel10->hide();
}

void TForm1::BuildAuxiliaryControls() {
    // None of these is ever shown; some hold values the handlers work on.
    Label7 = MakeLabel(this, "Label7", 540, 602, 50, 13, tr("выделен7"), Font("MS Sans Serif", 11, clYellow));
    Label6 = MakeLabel(this, "Label6", 548, 586, 38, 13, tr("невыд6"), Font("MS Sans Serif", 11, clWhite));
    Label3 = MakeLabel(this, "Label3", 432, 604, 23, 11, tr("всего"), Font("Tahoma", 9, clGray));
    Label3->SetHint(QStringLiteral("Current length"));
    Label2 = MakeLabel(this, "Label2", 432, 590, 34, 13, tr("сейчас"), Font("Tahoma", 11, clSilver));
    Label2->SetHint(QStringLiteral("Time code"));
    Image7 = MakeImage(this, "Image7", 432, 560, 16, 16);

    MediaPlayer2 = new QWidget(this);
    MediaPlayer2->setObjectName(QStringLiteral("MediaPlayer2"));
    SetBounds(MediaPlayer2, 425, 536, 253, 30);
    ListBox2 = new TListBox(this, QStringLiteral("ListBox2"));
    ListBox2->ShowModel(&Entries, Playlist::PathRole);
    SetBounds(ListBox2, 599, 592, 55, 39);
    ListBox2->SetColor(clWhite);
    ListBox2->SetItemHeight(13);
    // The track bar gets a pointer to playback's position rather than a value of its own. That
    // pointer stays valid because the program owns playback and keeps it alive longer than the
    // window.
    TrackBar1 = new TTrackBar(this, QStringLiteral("TrackBar1"), &Player.Position);
    SetBounds(TrackBar1, 477, 498, 137, 23);
    Panel7 = MakePanel(this, "Panel7", 416, 623, 236, 67, clMaroon);
    Panel7->SetBevel(TPanel::Bevel::Lowered);
    const TFont navy = Font("MS Sans Serif", 11, clNavy);
    Label4 = MakeLabel(Panel7, "Label4", 4, 0, 23, 13, QStringLiteral("Time"), navy);
    Label4->SetHint(QStringLiteral("Clock"));
    Label1 = MakeLabel(Panel7, "Label1", 4, 13, 27, 13, QStringLiteral("Mode"), navy);
    Label1->SetHint(QStringLiteral("Video mode"));
    Memo1 = new TMemo(Panel7, QStringLiteral("Memo1"));
    SetBounds(Memo1, 144, 8, 81, 49);
    // Hidden, yet still bound to handlers: except for BitBtn18, each shares its handler with a
    // label on Panel1.
    BitBtn16 = MakeBitBtn(this, "BitBtn16", 612, 383, 37, 23, tr("Удалить"), DesignGlyph::Plain);
    BitBtn15 = MakeBitBtn(this, "BitBtn15", 612, 407, 37, 23, tr("Очистка"), DesignGlyph::Plain);
    BitBtn18 = MakeBitBtn(this, "BitBtn18", 612, 431, 37, 23, tr("Загрузить"), DesignGlyph::Plain);
    BitBtn19 = MakeBitBtn(this, "BitBtn19", 611, 455, 38, 23, tr("Сохранить"), DesignGlyph::Plain);
    BitBtn8 = MakeBitBtn(this, "BitBtn8", 611, 477, 38, 23, tr("Сохранить"), DesignGlyph::Plain);
    Panel2 = MakePanel(this, "Panel2", 440, 520, 8, 8, clBtnFace);
    Panel3 = MakePanel(this, "Panel3", 452, 520, 8, 8, clBtnFace);
    Panel4 = MakePanel(this, "Panel4", 464, 520, 8, 8, clBtnFace);
    Panel6 = MakePanel(this, "Panel6", 476, 520, 8, 8, clBtnFace);
    // Qt shows a child together with its parent unless it was hidden explicitly, so a new control
    // made directly on the window here must join this list to stay out of sight. Label4, Label1
    // and Memo1 are absent because they sit on Panel7 and disappear with it.
    for (QWidget* w : std::initializer_list<QWidget*>{Label7, Label6, Label3, Label2, Image7, MediaPlayer2, ListBox2,
                                                      TrackBar1, Panel7, BitBtn16, BitBtn15, BitBtn18, BitBtn19,
                                                      BitBtn8, Panel2, Panel3, Panel4, Panel6}) {
        w->hide();
    }

    // The filter alternates a description and its patterns, separated by bars: here one pair for
    // sound files and one for all files. Within a pair, semicolons separate the patterns.
    OpenDialog1 = new TFileDialog(this, QStringLiteral("OpenDialog1"), TFileDialog::Kind::Open,
                                  tr("Звуковые файлы|*.mp3;*.mid;*.midi;*.wav;*.wma;*.wmv;|Все файлы|*.*"));
    // The player's own lists first; then the lists of other players, which the load reads too.
    OpenDialog2 = new TFileDialog(this, QStringLiteral("OpenDialog2"), TFileDialog::Kind::Open,
                                  tr("Лист воспроизведения|*.pls|Все плейлисты|*.pls;*.m3u;*.m3u8;*.xspf"));
    // Saving offers only the .pls list, although OpenDialog2 also accepts .m3u, .m3u8 and .xspf.
    SaveDialog1 = new TFileDialog(this, QStringLiteral("SaveDialog1"), TFileDialog::Kind::Save,
                                  tr("Лист воспроизведения|*.pls"));
    // The timers get their handlers in BindEvents, and the constructor enables them near its end,
    // when the controls that a tick may touch exist.
    Timer1 = new TTimer(this, QStringLiteral("Timer1"), 1);
    Timer2 = new TTimer(this, QStringLiteral("Timer2"), 10);
    Timer3 = new TTimer(this, QStringLiteral("Timer3"), 1);
    PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
    // Menu items receive their handlers here as they are added, so BindEvents has no lines for
    // them; a new item needs its action in this place.
    PopupMenu1->AddItem(QStringLiteral("N11"), tr("Загрузить папку"), [this] { N11Click(); });
    PopupMenu1->AddItem(QStringLiteral("N1"), tr("Загрузить плейлист"), [this] { N1Click(); });
    PopupMenu1->AddItem(QStringLiteral("N2"), tr("Загрузить файл"), [this] { N2Click(); });
}

}  // namespace ksr
