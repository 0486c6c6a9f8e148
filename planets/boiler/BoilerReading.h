// Small steps the boiler readers share: the planet they place things on and
// the collision object made from a cached shape.
#pragma once

class CollisionableObject;
class Planet;
struct CollisionShape;

// The planet named "boiler"; null when planets.xml has none.
Planet* BoilerPlanet();
// A new collision object of the shape for the object (the previous one
// destroyed), the object's shape field set and the collision object placed
// at the object's world. Nothing for a null shape.
void AttachShape(CollisionableObject& object, CollisionShape* shape);
