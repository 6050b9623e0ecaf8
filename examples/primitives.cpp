// Primitives: the OpenGL display's drawing operations in a 640 x 480 window.
// Filled and outlined rectangles, lines, ellipses, polygons and plots in
// colour, part of them inside a clip region. Escape or the window's close
// button quits.
#include "display/display.h"
#include "engine.h"
#include "input.h"
#include "runner.h"

#include <allegro.h>

// The clip region's edges; the striped band below crosses them.
static const float CLIP_X1 = 340, CLIP_Y1 = 260, CLIP_X2 = 600, CLIP_Y2 = 440;

static void primitives_tick(VorlRunner *)
{
    if (vorl_key_pressed(KEY_ESC) || vorl_closebutton())
        vorl_quit();
}

static void primitives_draw(VorlRunner *)
{
    vorl_clear(0.1f, 0.1f, 0.2f, 1);

    // Top row: filled and outlined rectangles.
    vorl_color(1, 0, 0, 1);
    vorl_filled_rectangle(20, 20, 120, 100);
    vorl_color(0, 1, 0, 1);
    vorl_rectangle(140, 20, 240, 100);
    vorl_color(0, 0, 1, 1);
    vorl_filled_rectangle(260, 20, 360, 100);
    vorl_color(1, 1, 0, 0.5f); // half transparent over the blue one
    vorl_filled_rectangle(310, 60, 410, 140);

    // Ellipses.
    vorl_color(1, 0.5f, 0, 1);
    vorl_filled_circle(440, 20, 620, 100);
    vorl_color(0, 1, 1, 1);
    vorl_circle(440, 120, 620, 200);

    // Lines fanning out, and a row of plots.
    for (int i = 0; i <= 8; i++) {
        vorl_color(i / 8.0f, 1 - i / 8.0f, 1, 1);
        vorl_line(20, 140, 20 + i * 30, 240);
    }
    vorl_color(1, 1, 1, 1);
    for (int x = 20; x < 300; x += 4)
        vorl_plot(x, 250);

    // A filled triangle and a pentagon outline.
    float tri_x[] = {60, 180, 20};
    float tri_y[] = {270, 300, 420};
    vorl_color(1, 0, 1, 1);
    vorl_filled_polygon(3, tri_x, tri_y);
    float penta_x[] = {260, 310, 290, 230, 210};
    float penta_y[] = {270, 310, 370, 370, 310};
    vorl_color(1, 1, 1, 1);
    vorl_polygon(5, penta_x, penta_y);

    // Inside the clip region: a frame around it, then a band wider than the
    // region that is cut at its edges.
    vorl_color(0.5f, 0.5f, 0.5f, 1);
    vorl_rectangle(CLIP_X1 - 1, CLIP_Y1 - 1, CLIP_X2 + 1, CLIP_Y2 + 1);
    vorl_clip_push();
    vorl_clip(CLIP_X1, CLIP_Y1, CLIP_X2, CLIP_Y2);
    vorl_color(0, 0.8f, 0, 1);
    vorl_filled_rectangle(300, 300, 640, 400);
    vorl_color(1, 1, 1, 1);
    vorl_filled_circle(560, 220, 680, 320);
    vorl_clip_pop();
}

int main(void)
{
    vorl_init();
    VorlRunner *runner = vorl_runner_new("primitives", nullptr, nullptr, primitives_tick,
                                         primitives_draw, nullptr, nullptr);
    vorl_runner_register(runner);
    vorl_set_display_parameters(640, 480, 32, 100, VORL_WINDOWED | VORL_OPENGL);
    vorl_set_initial_runner(runner);
    vorl_set_frequency(100);
    return vorl_main();
}
END_OF_MAIN()
