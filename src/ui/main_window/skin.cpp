// The window's skin: its own pictures until one is applied, the catalogue in the skin list, and
// applying a skin, twelve bitmaps and two colours from its folder, to the controls.
#include <QResource>
#include <QImage>

#include "platform/controls/bitmaps.h"
#include "skins/colour_file.h"
#include "skins/skin_folder.h"
#include "ui/main_window/form1.h"

// Outside any namespace, as the resource's initialiser must be called.
static void InitFormPictures() { Q_INIT_RESOURCE(form_pictures); }

namespace ksr {

void TForm1::ShowFormPictures() {
    InitFormPictures();
    // Decoded only if still shown when first drawn: the first skin usually replaces them all.
    // They are stored uncompressed, so their bytes are read where they lie, not copied.
    auto picture = [](const char* file) {
        return DeferredPicture::FromBytes(QResource(QStringLiteral(":/form/") + QLatin1String(file)).uncompressedData());
    };
    const DeferredPicture skin = picture("skin.bmp"), bar = picture("polosa.bmp"), thumb = picture("shtuka.bmp"),
                 display = picture("display_info.bmp");
    for (TImage* i : {Image1, Image2, Image5}) i->SetPicture(skin);
    for (TImage* i : {Image3, Image9}) i->SetPicture(bar);
    for (TImage* i : {Image4, Image10}) i->SetPicture(thumb);
    for (TImage* i : {Image6, Image8, Image11}) i->SetPicture(display);
}

void TForm1::LoadSkinCatalogue() {
    ListBox3->SetItems(SkinCatalogue());
}

void TForm1::ApplySkin() {
    const SkinFolder skin(ListBox3->Item(ListBox3->ItemIndex()));
    auto file = [&](const char* f) { return skin.File(f); };
    // Asked for before the first load: a skin that fails part way still changed the pictures,
    // and the see-through outline must follow what was drawn.
    ScheduleColorKeyUpdate();

    // Each file is its own load; a failing load ends the skin there, the earlier ones stay. The
    // images that show the same file share its one decoded picture.
    Image1->LoadFromFile(file("skin.bmp"));
    Image2->LoadLike(*Image1);
    Image5->LoadLike(*Image1);
    Image3->LoadFromFile(file("polosa.bmp"));
    Image9->LoadLike(*Image3);
    Image4->LoadFromFile(file("shtuka.bmp"));
    Image10->LoadLike(*Image4);
    Image6->LoadFromFile(file("display_info.bmp"));
    Image8->LoadLike(*Image6);
    Image11->LoadLike(*Image6);
    BitBtn1->LoadGlyphFromFile(file("play.bmp"));
    BitBtn2->LoadGlyphFromFile(file("stop.bmp"));
    BitBtn3->LoadGlyphFromFile(file("pause.bmp"));
    BitBtn4->LoadGlyphFromFile(file("back.bmp"));
    BitBtn5->LoadGlyphFromFile(file("next.bmp"));
    BitBtn6->LoadGlyphFromFile(file("begin.bmp"));
    BitBtn7->LoadGlyphFromFile(file("end.bmp"));
    BitBtn12->LoadGlyphFromFile(file("open.bmp"));

    const SkinColours colours = ReadSkinColourFile(file("skins.txt"));
    const TColor background = colours.background, text = colours.text;
    ListBox1->SetColor(background);
    ListBox1->SetFontColor(text);
    Panel10->SetColor(background);
    // The side panel's tab buttons stand on it in the same colours.
    PageControl1->SetButtonColors(background, text);
    Panel12->SetColor(background);
    for (TSpeedButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6}) {
        b->SetFontColor(text);
    }
    for (TLabel* l : {Label2, Label3, Label5}) l->SetFontColor(text);
    Label8->SetFontColor(text);
    for (TShape* s : {Shape5, Shape6, Shape1, Shape8}) s->SetBrushColor(background);
    Label11->SetFontColor(text);
    Label14->SetFontColor(text);

    // The playlist panel is shown after every skin; its toggle's caption is left alone.
    Panel1->hide();
    Panel1->show();
    SpeedButton4Click();
}

void TForm1::ListBox3DblClick() { ApplySkin(); }

}  // namespace ksr
