#include "app/application.hpp"
#include "app/renderer_choice.hpp"

int main(int argc, char** argv) {
    // Before anything reads the environment or starts a thread.
    ombrix::app::choose_renderer();
    return ombrix::app::run(argc, argv);
}
