#pragma once

typedef struct _GstElement GstElement;

// Bounds on what a source may make the client hold: a few bytes of a stream
// can announce gigabytes, so claims are checked before anything is
// allocated for them.
namespace StreamLimits {

// Decoders beyond this are not a camera's; a bigger claim is a broken or
// hostile stream.
constexpr int MaxPictureSide = 8192;

// For playbin's element-setup: a video or image decoder refuses input whose
// picture is larger than MaxPictureSide either way, with an error ("picture
// too large: WxH") on the bus instead of a picture.
void GuardDecoder(GstElement* element);

}  // namespace StreamLimits
