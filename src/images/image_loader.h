#pragma once

// Reads BMP files into images. It keeps nothing between calls.
class ImageLoader {};
