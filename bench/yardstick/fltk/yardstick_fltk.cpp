// VANTREL's small application written with FLTK 1.3, the toolkit yardstick
// of the start-up benchmark: a main window titled "VANTREL Version 1.0  "
// at 60 % by 50 % of the screen, centred, with File and Help menus, an
// About box and a question before it exits.
//
// YARDSTICK_EXIT_AFTER_FIRST_FRAME=1 ends it (status 3, as a used-up input
// script ends VANTREL) once its first frame is presented: the server has
// exposed the mapped window, the window has been drawn, and XSync has seen
// the server take every request. Otherwise it runs until File > Exit > Yes
// (status 1, as VANTREL) or the window is closed.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kExitStatusYes = 1;
constexpr int kExitStatusFirstFrame = 3;

// A main window that notes its first drawing.
class MainWindow : public Fl_Double_Window {
  public:
    MainWindow(int x, int y, int w, int h, const char* title) : Fl_Double_Window(x, y, w, h, title) {}
    bool drawn() const { return drawn_; }

  protected:
    void draw() override {
        Fl_Double_Window::draw();
        drawn_ = true;
    }

  private:
    bool drawn_ = false;
};

void close_about(Fl_Widget* button, void*) {
    button->window()->hide();
}

void show_about(Fl_Widget* menu_bar, void*) {
    // The window owns and deletes the widgets created inside it.
    constexpr int kWidth = 330, kHeight = 150;
    const Fl_Window* owner = menu_bar->window();
    Fl_Window about(owner->x() + (owner->w() - kWidth) / 2, owner->y() + (owner->h() - kHeight) / 2, kWidth,
                    kHeight, "About");
    about.set_modal();
    const char* lines[] = {"VANTREL Version 1.0", "By Orla Penvarrick (orlap@example.net)",
                           "Quillmere Softworks, Desktop Apps Dept", "A CPLUS WM Application"};
    for (int i = 0; i < 4; ++i) {
        new Fl_Box(10, 10 + i * 22, kWidth - 20, 20, lines[i]);
    }
    (new Fl_Return_Button((kWidth - 70) / 2, 110, 70, 25, "OK"))->callback(close_about);
    about.end();
    about.show();
    while (about.shown()) {
        Fl::wait();
    }
}

void ask_exit(Fl_Widget*, void*) {
    // The first button answers Escape and the window's close: No.
    if (fl_choice("Are you sure you want to exit?", "No", "Yes", nullptr) == 1) {
        std::exit(kExitStatusYes);
    }
}

bool exit_after_first_frame() {
    const char* value = std::getenv("YARDSTICK_EXIT_AFTER_FIRST_FRAME");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Fl::args(argc, argv);
    int sx = 0, sy = 0, sw = 0, sh = 0;
    Fl::screen_xywh(sx, sy, sw, sh, 0);
    const int w = sw * 60 / 100, h = sh * 50 / 100;
    MainWindow window(sx + (sw - w) / 2, sy + (sh - h) / 2, w, h, "VANTREL Version 1.0  ");
    window.color(FL_WHITE);

    Fl_Menu_Item menu[] = {
        {"&File", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
        {"&New", 0, nullptr, nullptr, FL_MENU_INACTIVE, 0, 0, 0, 0},
        {"&Open...", 0, nullptr, nullptr, FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0, 0, 0, 0},
        {"&Save", 0, nullptr, nullptr, FL_MENU_INACTIVE, 0, 0, 0, 0},
        {"Save &as...", 0, nullptr, nullptr, FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0, 0, 0, 0},
        {"E&xit", 0, ask_exit, nullptr, 0, 0, 0, 0, 0},
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
        {"&Help", 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0},
        {"&Help for help...", 0, nullptr, nullptr, FL_MENU_INACTIVE, 0, 0, 0, 0},
        {"&Extended Help...", 0, nullptr, nullptr, FL_MENU_INACTIVE, 0, 0, 0, 0},
        {"&Keys help...", 0, nullptr, nullptr, FL_MENU_INACTIVE, 0, 0, 0, 0},
        {"Help &index...", 0, nullptr, nullptr, FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0, 0, 0, 0},
        {"&About...", 0, show_about, nullptr, 0, 0, 0, 0, 0},
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    Fl_Menu_Bar bar(0, 0, w, 25);
    bar.menu(menu);
    window.end();
    window.callback(ask_exit);
    window.show();

    if (!exit_after_first_frame()) {
        return Fl::run();
    }
    // Mapped and exposed: what is flushed from now on reaches the screen,
    // the drawing itself or, had it come earlier, the copy of its buffer.
    window.wait_for_expose();
    Fl::flush();
    while (!window.drawn()) {
        Fl::wait();
        Fl::flush();
    }
    XSync(fl_display, False);
    return kExitStatusFirstFrame;
}
