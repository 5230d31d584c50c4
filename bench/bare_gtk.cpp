// SPDX-License-Identifier: MIT
// A second yardstick: a bare GTK 3 window with one entry and one list, quitting once it has
// first been drawn.
#include <gtk/gtk.h>

namespace {

gboolean quitSoon(gpointer)
{
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

gboolean drawn(GtkWidget *, cairo_t *, gpointer)
{
    static bool quitting = false;
    if (!quitting) {
        quitting = true;
        g_idle_add(quitSoon, nullptr);
    }
    return FALSE;
}

} // namespace

int main(int argc, char **argv)
{
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_entry_new(), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), gtk_list_box_new(), TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    g_signal_connect_after(window, "draw", G_CALLBACK(drawn), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
