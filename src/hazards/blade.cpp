#include "hazards/blade.h"

#include "core/ball_death.h"
#include "hazards/ball_contact.h"

namespace hd {

void blade::fields(FieldBinder& f) {
    f("speed", speed);
    f("sawSprite", sawSprite);
    f("colorSprite", colorSprite);
    if (sawSprite.size() < size_t(kLooks)) f.reject("sawSprite", "needs at least 4 pictures");
    if (colorSprite.size() < size_t(kLooks)) f.reject("colorSprite", "needs at least 4 colours");
}

void blade::onFirstFrame() {
    randomInt = random().range(0, 1);
    randSpriteNo = random().range(0, kLooks - 1);
    sawSprtRend = gameObject().sprite();
    newPositionSaw = {positionX[randomInt], transform().position().y};
    transform().setPosition({newPositionSaw.x, newPositionSaw.y, 0});
    GameObject* ball = app().findWithTag(tags::Player);
    playerObject = ball ? ball->ref() : Ref<GameObject>();
    // A saw built by code rather than from the scene may lack its looks: it keeps its picture.
    if (sawSprtRend && randSpriteNo < static_cast<int>(sawSprite.size()))
        sawSprtRend->picture = sawSprite[randSpriteNo];
    if (sawSprtRend && randSpriteNo < static_cast<int>(colorSprite.size()))
        sawSprtRend->color = colorSprite[randSpriteNo];
}

void blade::onPhysicsStep() {
    // The disc turns where it stands: a turn it makes as it is next read, as a coin's tumble.
    transform().tumble(turn_.by(static_cast<float>(speed) * time().deltaTime()));
    shared().blade.playerDeath = playerDied;
}

void blade::onContactBegin(GameObject& other) {
    GameObject* ball = ballInContact(playerObject, other);
    if (!ball || !killBall(app(), *ball, "saw")) return;
    playerDied = true;
    shared().player.death = true;
}

} // namespace hd
