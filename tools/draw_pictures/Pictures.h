#pragma once

// The cartoon's pictures and the program icon, each drawn on a canvas of its
// own size.
#include "Canvas.h"

namespace pictures {

// The walker, seen from the side, walking to the right.
enum class FrontArm { Hanging, Raised };
Canvas drawWalker(FrontArm arm);

// The old man with a broom, seen from the front.
enum class OldManPose { Standing, Scolding, Charging };
Canvas drawOldMan(OldManPose pose);

// The old man knocked down, and the same picture after the car.
Canvas drawKnockedDown();
Canvas drawRunOver(const Canvas& knockedDown);

// Seen from above, coming down the picture.
Canvas drawMotorcycle();
Canvas drawCar();
Canvas drawAeroplane();

// The program icon at 32 px, and at any size of an icon theme.
Canvas drawIcon();
Canvas drawIconAt(int size);
// The icon padded for a launcher's own shape (a web manifest's "maskable").
Canvas drawMaskableIcon(int size);

} // namespace pictures
