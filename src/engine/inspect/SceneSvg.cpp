/*
 * Draws a snapshot of the loaded scenes as SVG text, with a top-down map of the world on the left
 * and the screen's UI boxes on the right. SceneSvgGatherer reads the engine into a SceneSvgScene,
 * and DrawSceneSvg works from that and the caller's info alone, so gathering and drawing can
 * happen at different times; SceneSvg does both at once. SVG paints later elements over earlier
 * ones, so the order of the appends is the stacking order. Each panel has one scale and its own sx
 * and sy, which also flip the vertical axis.
 */
#include "engine/inspect/SceneSvg.h"

#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/inspect/SceneSvgGatherer.h"
#include "engine/inspect/SceneSvgScene.h"

namespace engine {

namespace {

constexpr float kPanel = 640;   // the map's side and the screen panel's height, in SVG units
constexpr float kMargin = 24;   // around the drawing inside a panel
constexpr float kGap = 20;      // between the panels
constexpr float kTitle = 28;    // the title line above the panels

// Formats a coordinate to a tenth of an SVG unit. A value such as -0.04 prints as "-0.0" and is
// turned into "0.0".
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    return s == "-0.0" ? "0.0" : s;  // the same bytes whichever side of zero a value rounds from
}

// Text as SVG character data or attribute value.
std::string Escape(const std::string& text) {
    // Works byte by byte. The bytes of a multi-byte UTF-8 character are all 0x80 or above and pass
    // unchanged; the unsigned cast below keeps them from counting as negative and being dropped as
    // control characters.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            case '\n': out += ' '; break;
            default:
                // Other control characters are not allowed in XML 1.0.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') continue;
                out += c;
        }
    }
    return out;
}

using MapPoint = SceneSvgScene::Point;
using MapCamera = SceneSvgScene::Camera;
using MapCollider = SceneSvgScene::Collider;
using UiBox = SceneSvgScene::Box;

// Objects at one place (managers and hosts all sit at the origin) share one dot and one label.
struct MapSpot {
    // The position of the first object found here; later ones may differ by less than a
    // centimetre.
    float x, z;
    // Points into the scene's point list, so a spot must not outlive that list or see it change.
    std::vector<const MapPoint*> objects;
    bool anyActive = false;
};

// Groups the points by position, with spots in the order their first object appears, so the same
// points give the same drawing.
std::vector<MapSpot> Spots(const std::vector<MapPoint>& points) {
    std::vector<MapSpot> spots;
    std::map<std::pair<long, long>, size_t> index;  // position in centimetres -> spot
    for (const MapPoint& p : points) {
        // Positions are rounded, not measured against each other: 1.231 and 1.234 both become 123
        // and share a spot, while 1.236 becomes 124 and starts a new one.
        auto key = std::make_pair(std::lround(p.x * 100), std::lround(p.z * 100));
        // Offers the next free index as the spot's number. If the key is known, emplace changes
        // nothing and `it` leads to the existing spot.
        auto [it, fresh] = index.emplace(key, spots.size());
        if (fresh) spots.push_back({p.x, p.z, {}, false});
        MapSpot& s = spots[it->second];
        s.objects.push_back(&p);
        // One active object is enough to draw the whole spot as active.
        s.anyActive |= p.active;
    }
    return spots;
}

// Colours a marker's path and a shot are drawn in.
constexpr const char* kShotColour = "#c53030";

void DrawMap(std::string& svg, const SceneSvgScene& scene, const SceneSvgInfo& info, float left, float top) {
    const std::vector<MapPoint>& points = scene.points;
    const std::vector<MapCamera>& cameras = scene.cameras;
    const std::vector<MapCollider>& colliders = scene.colliders;
    svg += "<g id=\"map\">\n";
    svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(kPanel) + "\" height=\"" +
           Num(kPanel) + "\" fill=\"#f4f6f2\" stroke=\"#888\"/>\n";
    svg += "<text x=\"" + Num(left + 6) + "\" y=\"" + Num(top + 16) +
           "\" font-size=\"13\" fill=\"#555\">world, top down (x right, z up)</text>\n";
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool any = false;
    // The first finite point sets all four bounds, so a scene far from the origin is not stretched
    // to include it. Points with a NaN or infinite coordinate are left out, since one would spoil
    // the scale for everything.
    auto extend = [&](float x, float z) {
        if (!std::isfinite(x) || !std::isfinite(z)) return;
        if (!any) minX = maxX = x, minZ = maxZ = z, any = true;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
    };
    // Everything drawn on the map except the view wedges widens the bounds, so a camera's distant
    // far plane cannot shrink the rest.
    for (const MapPoint& p : points) extend(p.x, p.z);
    for (const MapCollider& c : colliders) extend(c.minX, c.minZ), extend(c.maxX, c.maxZ);
    for (const SceneSvgMarker& m : info.markers) {
        extend(m.position.x, m.position.z);
        for (const Vector3& w : m.path) extend(w.x, w.z);
    }
    for (const SceneSvgShot& shot : info.shots) extend(shot.origin.x, shot.origin.z), extend(shot.end.x, shot.end.z);
    // One scale for both axes, a world of at least 10 units across so a lone object sits in the middle.
    float span = std::max({maxX - minX, maxZ - minZ, 10.0f});
    // The larger extent fills the panel less its two margins, 640 - 48 = 592 units. A world 148
    // across gets a scale of 4, and the minimum span of 10 gets 59.2.
    float scale = (kPanel - 2 * kMargin) / span;
    float midX = (minX + maxX) / 2, midZ = (minZ + maxZ) / 2;
    auto sx = [&](float x) { return left + kPanel / 2 + (x - midX) * scale; };
    // World z grows upwards and SVG y downwards, hence the minus. With top 28, midZ 0 and scale 4,
    // z = 10 lands at 28 + 320 - 40 = 308.
    auto sy = [&](float z) { return top + kPanel / 2 - (z - midZ) * scale; };
    // Colliders first, under everything else: their bounds from above.
    for (const MapCollider& c : colliders) {
        // An SVG rectangle starts at its upper left corner, which on the flipped axis is minX with
        // maxZ. Triggers get a dashed outline.
        svg += "<g class=\"collider\"><title>" + Escape(c.name) + "</title><rect x=\"" + Num(sx(c.minX)) + "\" y=\"" +
               Num(sy(c.maxZ)) + "\" width=\"" + Num((c.maxX - c.minX) * scale) + "\" height=\"" +
               Num((c.maxZ - c.minZ) * scale) + "\" fill=\"#718096\" fill-opacity=\"0.12\" stroke=\"#718096\" stroke-width=\"0.6\"" +
               (c.trigger ? " stroke-dasharray=\"2 2\"" : "") + "/></g>\n";
    }
    // View wedges next, under the dots: as far as the far plane, at most a third of the map.
    for (const MapCamera& c : cameras) {
        float reach = std::min(c.farClip, span / 3);
        // The view direction turned a quarter turn: looking along +z (0, 1) gives (-1, 0), so the
        // "a" corners are on the left of the view and the "b" corners on the right.
        float px = -c.dirZ, pz = c.dirX;  // across the view, on the ground
        float ax, az, bx, bz;
        if (c.orthographic) {
            // An orthographic view keeps its width at any distance, so the far corners are offset
            // by the same halfWidth as the near ones and the shape is a rectangle.
            ax = c.x + px * c.halfWidth + c.dirX * reach, az = c.z + pz * c.halfWidth + c.dirZ * reach;
            bx = c.x - px * c.halfWidth + c.dirX * reach, bz = c.z - pz * c.halfWidth + c.dirZ * reach;
        } else {
            // A perspective view widens with distance. halfAngle is in radians: at a quarter of pi
            // and a reach of 20, each far corner lies 20 to the side.
            float side = std::tan(c.halfAngle) * reach;
            ax = c.x + c.dirX * reach + px * side, az = c.z + c.dirZ * reach + pz * side;
            bx = c.x + c.dirX * reach - px * side, bz = c.z + c.dirZ * reach - pz * side;
        }
        // The near end is two points for an orthographic camera and a single one for a perspective
        // camera. The order is near a, near b, far b, far a, so the outline goes round without
        // crossing itself.
        std::string base = c.orthographic ? Num(sx(c.x + px * c.halfWidth)) + "," + Num(sy(c.z + pz * c.halfWidth)) + " " +
                                                Num(sx(c.x - px * c.halfWidth)) + "," + Num(sy(c.z - pz * c.halfWidth))
                                          : Num(sx(c.x)) + "," + Num(sy(c.z));
        svg += "<g class=\"camera\"><title>" + Escape(c.name) + "</title><polygon points=\"" + base + " " +
               Num(sx(bx)) + "," + Num(sy(bz)) + " " + Num(sx(ax)) + "," + Num(sy(az)) +
               "\" fill=\"#d69e2e\" fill-opacity=\"0.18\" stroke=\"#b7791f\" stroke-width=\"0.8\"/></g>\n";
    }
    for (const MapSpot& spot : Spots(points)) {
        // The label names up to three objects; the tooltip names them all.
        std::string label, all;
        for (size_t i = 0; i < spot.objects.size(); ++i) {
            std::string_view name = scene.NameOf(*spot.objects[i]);
            all.append(i ? ", " : "").append(name);
            if (i < 3) label.append(i ? ", " : "").append(name);
        }
        // Five objects at one spot read as "A, B, C +2 more".
        if (spot.objects.size() > 3) label += " +" + std::to_string(spot.objects.size() - 3) + " more";
        bool active = spot.anyActive;
        // Active spots are filled dots, inactive ones grey rings with a grey label. The label sits
        // up and to the right, clear of the dot.
        svg += "<g class=\"object" + std::string(active ? "" : " inactive") + "\"><title>" + Escape(all) +
               "</title><circle cx=\"" + Num(sx(spot.x)) + "\" cy=\"" + Num(sy(spot.z)) + "\" r=\"4\" " +
               (active ? "fill=\"#2b6cb0\"" : "fill=\"none\" stroke=\"#999\"") + "/><text x=\"" +
               Num(sx(spot.x) + 6) + "\" y=\"" + Num(sy(spot.z) - 6) + "\" font-size=\"11\" fill=\"" +
               (active ? "#222" : "#999") + "\">" + Escape(label) + "</text></g>\n";
    }
    // The game's markers on top: the path each follows, then the marker with its label.
    for (const SceneSvgMarker& m : info.markers) {
        // The colour is the caller's text and goes into several attributes, so it is escaped once
        // here and used in that form below.
        std::string colour = Escape(m.colour);
        svg += "<g class=\"marker\"><title>" + Escape(m.title) + "</title>";
        // A line needs two points; a path with a single waypoint still gets its dot from the next
        // loop.
        if (m.path.size() > 1) {
            std::string line;
            for (const Vector3& w : m.path) line += (line.empty() ? "" : " ") + Num(sx(w.x)) + "," + Num(sy(w.z));
            svg += "<polyline class=\"path\" points=\"" + line + "\" fill=\"none\" stroke=\"" + colour +
                   "\" stroke-width=\"1\" stroke-dasharray=\"4 2\"/>";
        }
        for (const Vector3& w : m.path)
            svg += "<circle class=\"waypoint\" cx=\"" + Num(sx(w.x)) + "\" cy=\"" + Num(sy(w.z)) + "\" r=\"2\" fill=\"" + colour + "\"/>";
        // The square is 10 units wide, so its corner is 5 back from the centre. It comes after the
        // path and so covers a waypoint at the same place.
        svg += "<rect x=\"" + Num(sx(m.position.x) - 5) + "\" y=\"" + Num(sy(m.position.z) - 5) +
               "\" width=\"10\" height=\"10\" fill=\"" + colour + "\" stroke=\"#1a202c\" stroke-width=\"0.8\"/><text x=\"" +
               Num(sx(m.position.x) + 7) + "\" y=\"" + Num(sy(m.position.z) + 4) + "\" font-size=\"11\" fill=\"" + colour +
               "\">" + Escape(m.label) + "</text></g>\n";
    }
    // The last shots: the ray, a cross at each hit.
    for (const SceneSvgShot& shot : info.shots) {
        svg += "<g class=\"shot\"><line x1=\"" + Num(sx(shot.origin.x)) + "\" y1=\"" + Num(sy(shot.origin.z)) + "\" x2=\"" +
               Num(sx(shot.end.x)) + "\" y2=\"" + Num(sy(shot.end.z)) + "\" stroke=\"" + kShotColour +
               "\" stroke-width=\"1\"/>";
        // The crosses are sized in SVG units, 8 across at any map scale. A shot that hit nothing
        // shows just its ray.
        for (const Vector3& h : shot.hits) {
            float x = sx(h.x), y = sy(h.z);
            svg += "<path class=\"hit\" d=\"M" + Num(x - 4) + " " + Num(y - 4) + "L" + Num(x + 4) + " " + Num(y + 4) + "M" +
                   Num(x - 4) + " " + Num(y + 4) + "L" + Num(x + 4) + " " + Num(y - 4) + "\" stroke=\"" + kShotColour +
                   "\" stroke-width=\"1.5\"/>";
        }
        svg += "</g>\n";
    }
    svg += "</g>\n";
}

void DrawUi(std::string& svg, const std::vector<UiBox>& boxes, float left, float top, float width, float height,
            int screenW, int screenH) {
    svg += "<g id=\"ui\">\n";
    svg += "<rect x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" + Num(width) + "\" height=\"" +
           Num(height) + "\" fill=\"#fff\" stroke=\"#888\"/>\n";
    svg += "<text x=\"" + Num(left + 6) + "\" y=\"" + Num(top + 16) + "\" font-size=\"13\" fill=\"#555\">screen " +
           std::to_string(screenW) + " x " + std::to_string(screenH) + "</text>\n";
    // The caller makes the panel as wide as the screen's proportions require, so this one scale
    // fits the height too. A 1080 x 1920 screen gets a panel 360 wide and a scale of 1/3, and 1920
    // / 3 is the panel's 640.
    float scale = width / static_cast<float>(screenW);
    // Screen pixels count from the lower left; SVG from the upper left.
    auto sx = [&](float x) { return left + x * scale; };
    auto sy = [&](float y) { return top + height - y * scale; };
    // Boxes are drawn in list order, so where two overlap the later one is on top.
    for (const UiBox& b : boxes) {
        // The upper left corner that SVG wants is xMin with yMax, since screen y counts upwards.
        float x = sx(b.rect.xMin()), y = sy(b.rect.yMax());
        float w = b.rect.width * scale, h = b.rect.height * scale;
        svg += "<g class=\"view" + std::string(b.active ? "" : " inactive") + "\"><title>" + Escape(b.name) +
               "</title><rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
               "\" fill=\"none\" stroke=\"" + (b.active ? "#c05621" : "#ccc") + "\" stroke-width=\"0.8\"" +
               (b.active ? "" : " stroke-dasharray=\"3 2\"") + "/>";
        if (b.hasText && b.active && !b.text.empty()) {
            // Text shrinks with the screen but stays between 6 and 28 units: at a scale of 1/3, a
            // font of 42 becomes 14, and one of 12 would be 4 and is raised to 6.
            float size = std::clamp(static_cast<float>(b.fontSize) * scale, 6.0f, 28.0f);
            // SVG places text by its baseline, so a third of the size is added to bring the
            // letters roughly to the middle of the box.
            svg += "<text x=\"" + Num(x + w / 2) + "\" y=\"" + Num(y + h / 2 + size / 3) + "\" font-size=\"" +
                   Num(size) + "\" text-anchor=\"middle\" fill=\"#111\">" + Escape(b.text) + "</text>";
        }
        svg += "</g>\n";
    }
    svg += "</g>\n";
}

}  // namespace

// Takes the snapshot alone, for drawing later. The frame passed is 0 because the frame numbers in
// the drawing come from the info given to DrawSceneSvg.
std::shared_ptr<const SceneSvgScene> CollectSceneSvg(const Engine& engine) {
    return SceneSvgGatherer::Gather(engine, 0).scene;
}

std::string DrawSceneSvg(const SceneSvgScene& scene, const SceneSvgInfo& info) {
    int screenW = scene.screenW, screenH = scene.screenH;
    // Both screen sizes must be above 0: the height divides here and the width in DrawUi.
    float uiW = kPanel * static_cast<float>(screenW) / static_cast<float>(screenH);
    // For a 1080 x 1920 screen the drawing is 640 + 20 + 360 = 1020 wide and 28 + 640 = 668 high.
    float width = kPanel + kGap + uiW, height = kTitle + kPanel;

    char time[32];
    std::snprintf(time, sizeof time, "%.3f", info.gameTime);
    std::string title = "frame " + std::to_string(info.frame) + ", game time " + time + " s, scenes: " + scene.scenes;
    // A caller that gathered within one frame must set completedAtFrame to that frame as well, or
    // the title shows a range.
    if (info.completedAtFrame != info.frame) {
        // Gathered over several frames: from which to which.
        char end[32];
        std::snprintf(end, sizeof end, "%.3f", info.completedAtGameTime);
        title = "frames " + std::to_string(info.frame) + " to " + std::to_string(info.completedAtFrame) +
                ", game time " + time + " to " + end + " s, scenes: " + scene.scenes;
    }
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
           "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\" font-family=\"sans-serif\">\n";
    // The title is written twice: this element names the document for viewers, and the text after
    // it is the visible heading.
    svg += "<title>" + Escape(title) + "</title>\n";
    svg += "<text x=\"4\" y=\"18\" font-size=\"15\">" + Escape(title) + "</text>\n";
    // Both panels start below the title line, with the map at the left edge and the screen panel
    // one gap to its right.
    DrawMap(svg, scene, info, 0, kTitle);
    DrawUi(svg, scene.boxes, kPanel + kGap, kTitle, uiW, kPanel, screenW, screenH);
    svg += "</svg>\n";
    return svg;
}

std::string SceneSvg(const Engine& engine, const SceneSvgInfo& info) {
    // Gather's result holds the scene until the end of this statement, so the reference stays
    // valid while the drawing is made.
    return DrawSceneSvg(*SceneSvgGatherer::Gather(engine, info.frame).scene, info);
}

}  // namespace engine
