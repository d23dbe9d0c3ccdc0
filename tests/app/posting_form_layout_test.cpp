// The window as built: every control with its kind, parent, bounds, text and initial state,
// the stacking, the fonts, the button pictures, and a picture of the whole window.
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include "adjust/adjustment_grid.h"
#include "adjust/adjustment_panel.h"
#include "announced_name.h"
#include "app/bevel_panel.h"
#include "app/button_pictures.h"
#include "posting_form_fixture.h"

namespace {

// One control as the window builds it: its name, class, parent, bounds, text, visibility and
// whether it is enabled.
struct ControlCase {
  const char* name;
  const char* kind;  // class the control must be
  const char* parent;
  QRect bounds;  // at 96 dpi; labels that fit their text: width and height -1
  const char* text;
  bool visible;
  bool enabled;
};

// clang-format off
const ControlCase kControls[] = {
  {"Panel2",       "BevelPanel",  "PostingForm", {0, 0, 346, 57},      "",              true,  true},
  {"Label2",       "QLabel",      "Panel2",      {16, 6, 333, 49},     "Este programa genera la contabilización de las ventas diarias de un punto de venta y con el prefijo especificado.", true, true},
  {"GroupBox1",    "QGroupBox",   "PostingForm", {0, 57, 346, 105},    "Origen:",       true,  true},
  {"Label5",       "QLabel",      "GroupBox1",   {16, 16, -1, -1},     "Servidor : ",   true,  true},
  {"Servidor",     "QComboBox",   "GroupBox1",   {76, 8, 120, 21},     "",              true,  true},
  {"Label8",       "QLabel",      "GroupBox1",   {16, 40, -1, -1},     "Usuario : ",    true,  true},
  {"Tusua",        "QLineEdit",   "GroupBox1",   {76, 32, 97, 21},     "",              true,  true},
  {"Label9",       "QLabel",      "GroupBox1",   {17, 64, -1, -1},     "Clave : ",      true,  true},
  {"TClave",       "QLineEdit",   "GroupBox1",   {76, 56, 97, 21},     "",              true,  true},
  {"Label6",       "QLabel",      "GroupBox1",   {17, 88, -1, -1},     "Compañía:",     true,  true},
  {"Cia",          "QLineEdit",   "GroupBox1",   {76, 80, 45, 21},     "",              true,  true},
  {"GroupBox2",    "QGroupBox",   "PostingForm", {0, 162, 346, 69},    "Parámetros ",   true,  true},
  {"Label4",       "QLabel",      "GroupBox2",   {8, 24, -1, -1},      "Desde:",        true,  true},
  {"EFecIni",      "QDateEdit",   "GroupBox2",   {45, 16, 89, 21},     "",              true,  true},
  {"Label10",      "QLabel",      "GroupBox2",   {136, 23, -1, -1},    "Hasta:",        true,  true},
  {"EFecFin",      "QDateEdit",   "GroupBox2",   {173, 15, 89, 21},    "",              true,  true},
  {"Label11",      "QLabel",      "GroupBox2",   {136, 48, -1, -1},    "Prefijo:",      true,  true},
  {"Pref",         "QLineEdit",   "GroupBox2",   {173, 42, 49, 21},    "",              true,  true},
  {"Panel1",       "BevelPanel",  "PostingForm", {0, 231, 346, 53},    "",              true,  true},
  {"SpeedButton3", "QToolButton", "Panel1",      {37, 2, 65, 50},      "F2: Ejecutar",  true,  false},
  {"SpeedButton4", "QToolButton", "Panel1",      {121, 2, 65, 50},     "F7: Historial", true,  true},
  {"SpeedButton2", "QToolButton", "Panel1",      {205, 2, 65, 50},     "Esc: Cancelar", true,  true},
  {"Label7",       "QLabel",      "Panel1",      {275, 1, 67, 15},     "Rev:2023/03/30",true,  true},
  {"Panel5",       "BevelPanel",  "PostingForm", {8, 66, 337, 41},     "Generando informe. espere un momento...", false, true},
  {"AdvPanel1",    "BevelPanel",  "PostingForm", {24, 72, 305, 169},   "",              false, true},
};
// clang-format on

QString TextOf(QWidget* w) {
  // A combo box or date picker matches none of these kinds and gives "", which is the text the
  // table lists for them.
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* button = qobject_cast<QToolButton*>(w)) return button->text();
  if (auto* panel = qobject_cast<BevelPanel*>(w)) return panel->Caption();
  return "";
}

// Bounds are stated at 96 dpi, the resolution the offscreen test platform reports; the window
// must then place every control exactly where the layout says.
void ExpectDesignResolution(const QWidget& w) {
  // A failed ASSERT ends only this helper; the test that called it goes on.
  ASSERT_EQ(w.logicalDpiY(), 96) << "the literal bounds below hold at 96 dpi only";
}

TEST_F(PostingFormTest, EveryControlHasItsKindParentBoundsTextAndState) {
  InstallDefault();
  TPostingForm& form = Open();
  ExpectDesignResolution(form);
  for (const ControlCase& c : kControls) {
    SCOPED_TRACE(c.name);
    // A missing control ends the whole test here, not only this case, because ASSERT returns from
    // the test body.
    QWidget* w = form.Control(c.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), c.name);
    // inherits accepts subclasses too; on failure the actual class name is printed.
    EXPECT_TRUE(w->inherits(c.kind)) << w->metaObject()->className();
    EXPECT_EQ(w->parentWidget()->objectName(), c.parent);
    // A width of -1 marks a label that fits its text, so only its position is fixed and its size
    // must equal its size hint.
    if (c.bounds.width() < 0) {
      EXPECT_EQ(w->pos(), c.bounds.topLeft());
      EXPECT_EQ(w->size(), w->sizeHint());
    } else {
      EXPECT_EQ(w->geometry(), c.bounds);
    }
    // The table holds UTF-8 text with accents, such as "Compañía:", so it is converted before
    // comparing.
    EXPECT_EQ(TextOf(w), QString::fromUtf8(c.text));
    // isVisible holds only because Open shows the window; Panel5 and AdvPanel1 start hidden.
    EXPECT_EQ(w->isVisible(), c.visible);
    EXPECT_EQ(w->isEnabled(), c.enabled);
  }
}

TEST_F(PostingFormTest, WindowCaptionSizeDatesAndPassword) {
  InstallDefault();
  TPostingForm& form = Open();
  EXPECT_EQ(form.windowTitle(), "Contabilizar ventas de contado");
  ExpectDesignResolution(form);
  // The height is the sum of the stacked panels: 57 + 105 + 69 + 53 = 284.
  EXPECT_EQ(form.size(), QSize(346, 284));
  for (Qt::WindowType hint :
       {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
    EXPECT_TRUE(form.windowFlags().testFlag(hint)) << hint;
  }
  for (QDateEdit* picker : {form.EFecIni(), form.EFecFin()}) {
    EXPECT_EQ(picker->date(), QDate(2003, 1, 20));
    EXPECT_TRUE(picker->calendarPopup());
    // The pickers show dates as day/month/year.
    EXPECT_EQ(picker->text(), "20/01/2003");
  }
  EXPECT_EQ(form.TClave()->echoMode(), QLineEdit::Password);
  // The password character comes from the style in use for this edit.
  EXPECT_EQ(form.TClave()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                              form.TClave()),
            '*');
  form.TClave()->setText("clave");
  // The five letters of "clave" show as five stars, while text() keeps the real value.
  EXPECT_EQ(form.TClave()->displayText(), "*****");
  EXPECT_EQ(form.TClave()->text(), "clave");
  // The server list cannot be edited, so only the listed servers can be chosen.
  EXPECT_FALSE(form.Servidor()->isEditable());
}

TEST_F(PostingFormTest, EveryControlIsAnnouncedByItsLabel) {
  InstallDefault();
  TPostingForm& form = Open();
  const std::pair<const char*, const char*> cases[] = {
      {"Servidor", "Servidor :"},
      {"Tusua", "Usuario :"},
      {"TClave", "Clave :"},
      {"Cia", "Compañía:"},
      {"EFecIni", "Desde:"},
      {"EFecFin", "Hasta:"},
      {"Pref", "Prefijo:"},
      {"SpeedButton3", "F2: Ejecutar"},
      {"SpeedButton2", "Esc: Cancelar"},
      {"SpeedButton4", "F7: Historial"},
  };
  for (const auto& [control, announced] : cases) {
    EXPECT_EQ(AnnouncedName(form.Control(control)).toStdString(), announced) << control;
  }
  // The rates grid sits inside the adjustment editor panel and is announced as "Tarifas".
  EXPECT_EQ(AnnouncedName(form.AdjustmentEditorPanel()->Grid()).toStdString(), "Tarifas");
}

// Sizeable: the window takes a new size, the description and origin groups stay on top, the
// button panel on the bottom, and the parameters group fills what lies between.
TEST_F(PostingFormTest, ResizingKeepsTheAlignedPanelsInPlace) {
  InstallDefault();
  TPostingForm& form = Open();
  ExpectDesignResolution(form);
  form.resize(500, 400);
  QCoreApplication::processEvents();
  ASSERT_EQ(form.size(), QSize(500, 400));
  EXPECT_EQ(form.Control("Panel2")->geometry(), QRect(0, 0, 500, 57));
  EXPECT_EQ(form.Control("GroupBox1")->geometry(), QRect(0, 57, 500, 105));
  EXPECT_EQ(form.Control("GroupBox2")->geometry(), QRect(0, 162, 500, 185));
  // At a height of 400 the top groups end at 57 + 105 = 162 and the button panel takes 400 - 53 =
  // 347 to 400, so GroupBox2 grows from 69 to 347 - 162 = 185.
  EXPECT_EQ(form.Control("Panel1")->geometry(), QRect(0, 347, 500, 53));
  // Controls inside the groups keep their places.
  EXPECT_EQ(form.Pref()->geometry(), QRect(173, 42, 49, 21));
}

TEST_F(PostingFormTest, BannerLiesInFrontOfTheOriginGroupAndTheEditorInFrontOfAll) {
  InstallDefault();
  TPostingForm& form = Open();
  // For widgets the child list is the stacking order: a later sibling is drawn above an earlier
  // one.
  const QObjectList& children = form.children();
  auto index = [&](const char* name) { return children.indexOf(form.Control(name)); };
  EXPECT_GT(index("Panel5"), index("GroupBox1"));
  for (const char* name : {"Panel2", "GroupBox1", "GroupBox2", "Panel1", "Panel5"}) {
    EXPECT_GT(index("AdvPanel1"), index(name)) << name;
  }
  form.ShowBanner("Conectando a la base de datos 01 ...");
  // Point (100, 80) lies inside both GroupBox1 (y 57 to 161) and Panel5 (y 66 to 106), and childAt
  // returns the one on top.
  EXPECT_EQ(form.childAt(100, 80), form.Panel5());
}

TEST_F(PostingFormTest, ButtonCaptionsAndRevisionUseTheNarrowFontBannerIsNavy) {
  InstallDefault();
  TPostingForm& form = Open();
  for (const char* name : {"SpeedButton3", "SpeedButton2", "SpeedButton4", "Label7"}) {
    // All four use a narrow font family at 11 pixels, matched by name and by size.
    EXPECT_TRUE(form.Control(name)->font().family().contains("Narrow")) << name;
    EXPECT_EQ(form.Control(name)->font().pixelSize(), 11) << name;
  }
  EXPECT_EQ(form.Panel5()->font().pixelSize(), 13);
  // Navy is red 0, green 0, blue 128.
  EXPECT_EQ(form.Panel5()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
  EXPECT_EQ(form.Tusua()->font().pixelSize(), 11);
  for (QToolButton* b : {form.SpeedButton3(), form.SpeedButton2(), form.SpeedButton4()}) {
    // NoFocus means a click on these buttons leaves the focus in the field that had it.
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  }
}

// A picture to draw, and the colour test that most of its opaque pixels must pass.
struct PictureCase {
  const char* what;
  QPixmap (*draw)();
  bool (*dominant)(const QColor&);
};

TEST(ButtonPictures, HaveTheirSizeTransparentCornersAndColours) {
  const PictureCase cases[] = {
      {"run", RunPicture, [](const QColor& c) { return c.green() > 100 && c.red() < 80; }},
      {"cancel", CancelPicture, [](const QColor& c) { return c.red() > 150 && c.green() < 80; }},
      {"history", HistoryPicture, [](const QColor& c) { return c.blue() > 150 && c.red() < 80; }},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage image = c.draw().toImage();
    // Each picture is 46 by 32, and its bottom-left pixel (0, 31) must be transparent.
    EXPECT_EQ(image.size(), QSize(46, 32));
    EXPECT_EQ(qAlpha(image.pixel(0, 31)), 0);
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor colour = image.pixelColor(x, y);
        // Only fully opaque pixels count, so partly transparent edge pixels cannot reach the
        // total.
        if (colour.alpha() == 255 && c.dominant(colour)) ++coloured;
      }
    }
    // More than 60 opaque pixels must pass the picture's colour test.
    EXPECT_GT(coloured, 60);
  }
}

// Pixels of `image` inside `area` for which `test` holds.
int CountPixels(const QImage& image, const QRect& area, bool (*test)(const QColor&)) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    // QRect's right and bottom are inclusive, so the <= loops cover exactly width times height
    // pixels; each bool adds 0 or 1.
    for (int x = area.left(); x <= area.right(); ++x) count += test(image.pixelColor(x, y));
  }
  return count;
}

bool Green(const QColor& c) {
  // Green must be at least 60 above red, so a grey pixel, whose channels are close together, never
  // counts.
  return c.green() > 100 && c.green() > c.red() + 60;
}
bool Navy(const QColor& c) {
  // Dark blue with little red or green, as in the banner's navy text.
  return c.blue() > 80 && c.red() < 60 && c.green() < 60;
}

// What the user sees: the F2 picture greyed until the button is enabled, and the banner's navy
// text over the origin group only while the banner is shown. The pictures are kept in the build
// folder for a person to look at.
TEST_F(PostingFormTest, PictureShowsTheGreyedButtonAndTheBanner) {
  InstallDefault();
  TPostingForm& form = Open();
  // The button's geometry is relative to Panel1, so it is shifted into window coordinates, (37, 2)
  // becoming (37, 233).
  const QRect button = form.SpeedButton3()->geometry().translated(form.Control("Panel1")->pos());
  // Panel5 is a direct child of the window, so its geometry is already in window coordinates.
  const QRect banner = form.Panel5()->geometry();

  const QImage idle = form.grab().toImage();
  // The picture is saved for a person to look at; if it cannot be written the test stops here.
  ASSERT_TRUE(idle.save(QString(WINDOW_PICTURE_DIR) + "/posting-form.png"));
  // The disabled button draws its picture greyed, so no green pixel appears.
  EXPECT_EQ(CountPixels(idle, button, Green), 0);
  EXPECT_EQ(CountPixels(idle, banner, Navy), 0);

  form.SpeedButton3()->setEnabled(true);
  form.ShowBanner("Conectando a la base de datos 01 ...");
  const QImage busy = form.grab().toImage();
  ASSERT_TRUE(busy.save(QString(WINDOW_PICTURE_DIR) + "/posting-form-banner.png"));
  EXPECT_GT(CountPixels(busy, button, Green), 60);
  // Once shown, the banner's navy text must cover more than 20 pixels of its area.
  EXPECT_GT(CountPixels(busy, banner, Navy), 20);
}

}  // namespace
