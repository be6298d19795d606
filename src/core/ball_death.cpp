/*
 * Hides a killed ball and logs the death, unless it is invincible.
 */
#include "core/ball_death.h"

#include "core/dev_options.h"

namespace hd {

bool killBall(App& app, GameObject& ball, const char* cause) {
    if (app.context<DevOptions>().invincible) return false;
    ball.setActive(false);
    DeathLog& log = app.context<DeathLog>();
    // Kills refused above are not counted.
    ++log.kills;
    log.lastCause = cause;
    return true;
}

} // namespace hd
