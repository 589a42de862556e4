// The application's windows written with GTK 3: a main window titled
// "VANTREL Version 1.0  " at 60 % by 50 % of the screen, centred, with the
// same File and Help menus (the same items disabled), an About box with an
// OK button, and "Are you sure you want to exit?" with Yes and No before it
// ends (Yes: status 1). With YARDSTICK_EXIT_AFTER_FIRST_FRAME=1 it ends with
// status 3 once its window has been drawn and the server took every request.
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Parent window for both dialogs. main sets it before the main loop starts, so the menu handlers
// find it filled in when they run.
GtkWidget* g_main = nullptr;

// Appends one item to a menu. The underscore in the mnemonic marks the access key, so "Save
// _as..." is reached with A. A null on_activate leaves the item without a handler, which is how
// the disabled entries are made. The menu takes over the new item, so the caller has nothing to
// free.
void add_item(GtkWidget* menu, const char* mnemonic, bool enabled, GCallback on_activate) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(mnemonic);
    gtk_widget_set_sensitive(item, enabled);
    if (on_activate)
        g_signal_connect(item, "activate", on_activate, nullptr);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
}

void add_separator(GtkWidget* menu) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
}

// Asks before ending the program. gtk_dialog_run spins its own main loop until the box is
// answered, and the answer is kept in a local because the box is destroyed before it is tested.
// No, Escape or closing the box gives some other response than GTK_RESPONSE_YES, and the program
// carries on.
void on_exit_chosen(GtkMenuItem*, gpointer) {
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(g_main), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                            GTK_BUTTONS_YES_NO, "Are you sure you want to exit?");
    gtk_window_set_title(GTK_WINDOW(box), "Exit Dialog");
    const int answer = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    if (answer == GTK_RESPONSE_YES)
        std::exit(1);
}

void on_about(GtkMenuItem*, gpointer) {
    GtkWidget* box = gtk_dialog_new_with_buttons("About", GTK_WINDOW(g_main), GTK_DIALOG_MODAL, "_OK",
                                                 GTK_RESPONSE_OK, nullptr);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(box));
    gtk_container_add(GTK_CONTAINER(area),
                      gtk_image_new_from_icon_name("dialog-information", GTK_ICON_SIZE_DIALOG));
    for (const char* line : {"VANTREL Version 1.0", "By Orla Penvarrick (orlap@example.net)",
                             "Quillmere Softworks, Desktop Apps Dept", "A CPLUS WM Application"})
        gtk_container_add(GTK_CONTAINER(area), gtk_label_new(line));
    // gtk_dialog_run shows the dialog itself but not widgets added to its content area, so without
    // this call the icon and the text lines would stay hidden.
    gtk_widget_show_all(box);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

// Idle callback queued by on_draw. The sync waits until the display server has processed the
// requests sent so far, so the frame is not lost when the process ends right after it.
gboolean end_after_first_frame(gpointer) {
    gdk_display_sync(gdk_display_get_default());
    std::exit(3);
    return G_SOURCE_REMOVE;
}

gboolean on_draw(GtkWidget*, cairo_t*, gpointer) {
    // The window can be drawn again before the idle callback runs; the static flag keeps it from
    // being queued twice.
    static bool first = true;
    if (first) {
        first = false;
        // Exiting here would cut the frame off in the middle of its drawing. An idle source has
        // lower priority than GDK's redraw, so it runs after the current frame is finished.
        g_idle_add(end_after_first_frame, nullptr);
    }
    return FALSE;
}

// Adds a top-level entry to the bar and returns its still empty submenu, which the caller fills
// with add_item and add_separator.
GtkWidget* menu_of(GtkWidget* bar, const char* mnemonic) {
    GtkWidget* top = gtk_menu_item_new_with_mnemonic(mnemonic);
    GtkWidget* menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
    gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
    return menu;
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    g_main = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(g_main), "VANTREL Version 1.0  ");
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    // On a 1920x1080 monitor this gives 1152x540.
    gtk_window_set_default_size(GTK_WINDOW(g_main), screen.width * 6 / 10, screen.height / 2);
    gtk_window_set_position(GTK_WINDOW(g_main), GTK_WIN_POS_CENTER);
    // Closing the window leaves gtk_main and returns status 0, unlike File > Exit > Yes, which
    // exits with 1.
    g_signal_connect(g_main, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    GtkWidget* bar = gtk_menu_bar_new();
    GtkWidget* file = menu_of(bar, "_File");
    add_item(file, "_New", false, nullptr);
    add_item(file, "_Open...", false, nullptr);
    add_separator(file);
    add_item(file, "_Save", false, nullptr);
    add_item(file, "Save _as...", false, nullptr);
    add_separator(file);
    add_item(file, "_Exit", true, G_CALLBACK(on_exit_chosen));
    GtkWidget* help = menu_of(bar, "_Help");
    add_item(help, "_Help for help...", false, nullptr);
    add_item(help, "_Extended Help...", false, nullptr);
    add_item(help, "_Keys help...", false, nullptr);
    add_item(help, "Help _index...", false, nullptr);
    add_separator(help);
    add_item(help, "_About...", true, G_CALLBACK(on_about));
    gtk_box_pack_start(GTK_BOX(column), bar, FALSE, FALSE, 0);
    GtkWidget* client = gtk_drawing_area_new();
    gtk_box_pack_start(GTK_BOX(column), client, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(g_main), column);

    // Connected after the default handler, so on_draw runs once the window and its children have
    // been painted. Without the variable no handler is attached and the program runs until the
    // user ends it.
    if (const char* e = std::getenv("YARDSTICK_EXIT_AFTER_FIRST_FRAME"); e && std::strcmp(e, "1") == 0)
        g_signal_connect_after(g_main, "draw", G_CALLBACK(on_draw), nullptr);
    gtk_widget_show_all(g_main);
    gtk_main();
    return 0;
}
