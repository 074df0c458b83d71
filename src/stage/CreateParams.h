#pragma once
// The fourteen parameters of a factory call (p1 … p14), named after the object fields they
// become. Objects and bosses that make objects at run time fill the ones they state and pass
// the record to CharacterManager::CreateMapObject; the rest stay 0 and p14 stays 1.
//
// Every value is kept as the float the factory takes: it truncates the whole-number fields
// itself, so a record passes exactly what a positional call would.
struct stCreateParams {
    float speed = 0.0f;      // p1
    float heading = 0.0f;    // p2: the angle of the classes that move by angle
    float direction = 0.0f;  // p3
    float param4 = 0.0f;     // p4 … p6: whole numbers
    float param5 = 0.0f;
    float param6 = 0.0f;
    float param1 = 0.0f;  // p7 … p9: whole numbers (param1 is param0 too)
    float param2 = 0.0f;
    float param3 = 0.0f;
    float fparam0 = 0.0f;  // p10 … p14: truncated to whole numbers
    float fparam1 = 0.0f;
    float fparam2 = 0.0f;  // 1 or more: an object (not a boss) follows the scroll
    float fparam3 = 0.0f;  // 1 or more: an object (not a boss) stays active out of view
    float fparam4 = 1.0f;
};

// The most common record: a speed and a heading.
constexpr stCreateParams Moving(float speed, float heading) {
    stCreateParams p;
    p.speed = speed;
    p.heading = heading;
    return p;
}
