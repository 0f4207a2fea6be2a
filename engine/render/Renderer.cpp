/*
 * Loads and saves image files through stb. SaveScreenshot takes its pixels from the renderer's
 * ReadFrame and passes them to WritePng; failures return false and fill the message if the caller
 * gave a string for it.
 */
#include "engine/render/Renderer.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <filesystem>

namespace engine {

bool WritePng(const Image& image, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    // Four bytes per pixel: a 2 x 2 image needs at least 16, or stb would read past the end.
    if (image.width <= 0 || image.height <= 0 || image.format != Image::Format::RGBA8 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4)
        return fail("no image to write");
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A failure here is not reported on its own; the write below then fails and gives the message.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4))
        return fail("cannot write " + path);
    return true;
}

bool ReadImage(const std::string& path, Image& image, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The 4 makes stb return RGBA whatever the file holds, which is why the copy below counts four
    // bytes per pixel.
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!p) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    image.Resize(w, h, Image::Format::RGBA8);
    image.pixels.assign(p, p + static_cast<size_t>(w) * h * 4);
    stbi_image_free(p);
    return true;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
    Image img;
    if (!ReadFrame(img)) {
        if (error) *error = IsNull() ? "no screenshot when headless" : "no frame drawn yet";
        return false;
    }
    // The window has no transparency; keep the PNG opaque like what was on screen.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return WritePng(img, path, error);
}

}  // namespace engine
