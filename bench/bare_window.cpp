// The reference for the process figures: a bare GLFW 3 window (640 x 480, the game's first
// window; with --fullscreen, the primary monitor's desktop mode, as the game's F11 opens) that
// clears and swaps at 60 frames a second, paced by its own sleep, and does nothing else.
// bench/process_figures.sh builds it with c++ and measures it beside the game.
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    constexpr int kWidth = 640, kHeight = 480;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    if (!glfwInit()) return 1;
    GLFWmonitor* monitor = nullptr;
    int width = kWidth, height = kHeight;
    if (argc > 1 && std::strcmp(argv[1], "--fullscreen") == 0) {
        monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) return 1;
        width = mode->width;
        height = mode->height;
    }
    GLFWwindow* window = glfwCreateWindow(width, height, "Bare window", monitor, nullptr);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    auto next = std::chrono::steady_clock::now();
    while (!glfwWindowShouldClose(window)) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        next += kFrame;
        std::this_thread::sleep_until(next);
        glfwPollEvents();
    }
    glfwTerminate();
    return 0;
}
