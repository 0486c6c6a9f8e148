// The sky and the effects every scene state of a planet updates: the
// atmospheres, and the particle emitters where the state runs them. Each
// planet's scene lists add its own fixed particles after them.
#pragma once

void UpdateAtmospheresAndEmitters(float dt, bool withEmitters);
