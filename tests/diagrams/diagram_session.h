#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "diagrams/dia_form.h"
#include "dispatch/console_session.h"
#include "ui/qt/image_canvas.h"
#include "ui_qt/qt_support.h"

// Pictures drawn on QImage canvases (the offscreen platform gives fonts).
inline void InstallQtCanvas() {
    TestApplication();
    ui::qt::InstallImageCanvas();
}

// The picture an image shows.
inline const QImage& Shown(ui::Image& image) {
    return dynamic_cast<const ui::qt::ImageCanvas&>(image.Picture()).Image();
}

inline ui::Canvas::Colour At(ui::Image& image, int x, int y) { return image.Picture().Pixel(x, y); }

// Writes the picture as a PNG under the test output folder; its path.
inline std::string SavePng(ui::Image& image, const std::string& name) {
    const std::string path = std::string(TAMR_TEST_OUTPUT) + "/" + name + ".png";
    EXPECT_TRUE(Shown(image).save(QString::fromStdString(path), "PNG")) << path;
    return path;
}

// What an ImageMagick command prints, without the trailing line feed.
inline std::string Magick(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// ImageMagick's size of a PNG, "W H".
inline std::string MagickSize(const std::string& path) {
    return Magick("identify -format '%w %h' '" + path + "'");
}

// ImageMagick's reading of pixels of a PNG as 0xRRGGBB, in one run; empty
// when ImageMagick fails.
inline std::vector<ui::Canvas::Colour> MagickPixels(const std::string& path,
                                                    const std::vector<std::pair<int, int>>& points) {
    std::string format;
    for (const auto& [x, y] : points) {
        const std::string p = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
        for (const char* channel : {".r", ".g", ".b"})
            format += "%[fx:int(255*" + p + channel + "+0.5)] ";
    }
    const std::string text = Magick("convert '" + path + "' -format '" + format + "' info:");
    std::vector<ui::Canvas::Colour> colours;
    const char* at = text.c_str();
    unsigned r = 0, g = 0, b = 0;
    int used = 0;
    while (std::sscanf(at, "%u %u %u %n", &r, &g, &b, &used) == 3) {
        colours.push_back((r << 16) | (g << 8) | b);
        at += used;
    }
    if (colours.size() != points.size()) colours.clear();
    return colours;
}

// A console session whose diagrams draw on Qt canvases.
class DiagramSessionTest : public ConsoleSessionTest {
  protected:
    DiagramSessionTest() { InstallQtCanvas(); }

    TDiaForm& Form() { return *bench.workspace.diaForm; }
    std::vector<DiagramContext>& Series(int place) { return Form().GetDiagramPlace(place).series; }
    std::map<int, int>& Kinds(int place) { return Form().GetDiagramPlace(place).kinds; }
};
