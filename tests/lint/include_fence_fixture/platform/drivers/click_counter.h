#pragma once

// Shared by both drivers: each exports it.
inline int next_click(int clicks) {
    return clicks + 1;
}
