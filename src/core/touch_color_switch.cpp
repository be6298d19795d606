/*
 * Turns finger touches into the shared ball colour number. A finger going down in a free zone
 * claims that zone's slot and sets its colour; lifting it frees the slot and sets white. Between
 * the two a finger may slide anywhere, since only the start and end of a touch are looked at.
 */
#include "core/touch_color_switch.h"

namespace hd {

vec2 zoneCentre(int ballColourNumber) {
    switch (ballColourNumber) {
    case ballColor::Blue:
        return {0.25f, 1.0f / 6.0f};
    case ballColor::Green:
        return {0.25f, 2.0f / 3.0f};
    case ballColor::Pink:
        return {0.75f, 1.0f / 6.0f};
    case ballColor::Yellow:
        return {0.75f, 2.0f / 3.0f};
    default:
        return {0.5f, 0.5f};
    }
}

void touchColorSwitch::onFirstFrame() {
    input().setMultiTouchEnabled(true);
}

void touchColorSwitch::ControllerColorSwitcher() {
    if (input().touchCount() < 1) return;
    glm::ivec2 screen = input().screenSize();
    // Integer halves and thirds, compared as floats, strictly: the lines belong to no zone.
    const float h2 = static_cast<float>(screen.x / 2);
    // On a 1080 by 1920 screen h2 is 540 and h3 is 640, so a touch at (200, 1000) is green and one
    // at x = 540 gives nothing.
    const float h3 = static_cast<float>(screen.y / 3);
    int& colour = shared().touchColorSwitch.colorNumber;

    for (const Touch& t : input().touches()) {
        float x = t.position.x, y = t.position.y;
        if (t.phase == TouchPhase::Began) {
            struct Zone {
                bool holds;
                int number;
                int& slot;
            };
            Zone zones[4] = {
                {x < h2 && y < h3, ballColor::Blue, finId1},
                {x > h2 && y > h3, ballColor::Yellow, finId2},
                {x < h2 && y > h3, ballColor::Green, finId3},
                {x > h2 && y < h3, ballColor::Pink, finId4},
            };
            for (Zone& z : zones) {
                // A second finger in a held zone takes no slot, so neither its touch nor its lift
                // changes the colour.
                if (z.holds && z.slot == -1) {
                    colour = z.number;
                    z.slot = t.fingerId;
                }
            }
        } else if (t.phase == TouchPhase::Ended) {
            for (int* slot : {&finId1, &finId2, &finId3, &finId4}) {
                if (*slot == t.fingerId) {
                    *slot = -1;
                    // White even while another finger still holds its zone; that colour returns
                    // only with a new touch.
                    colour = ballColor::White;
                    break;
                }
            }
        }
    }
}

} // namespace hd
