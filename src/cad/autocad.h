#pragma once
// The CAD the tool windows draw into and pick from, as the automation of a
// running AutoCAD offered it: an application with an active document, its
// model space, its utility prompts and its system variables.
//
//   CadApplication* app = AttachAutoCad(this);      // cad/forms/attach.h
//   if (!app) return;                                // "AutoCAD尚未打开！" was shown
//   CadDocument& doc = app->ActiveDocument();
//   const double s = doc.GetVariable("LtScale");
//   RepeatUntilError([&] {                           // a picking loop
//       const CadPoint3 p = doc.Utility().GetPoint("请从屏幕取点");
//       doc.ModelSpace().Update(doc.ModelSpace().AddCircle(p, 0.5 * s));
//   });
//
// A point is an array of three doubles: [0] CAD x = surveying Y (east),
// [1] CAD y = surveying X (north), [2] z. A vertex list holds 2n doubles
// x1, y1, x2, y2, ...
//
// Every call may raise CadError: a cancelled prompt (Esc, or Enter without a
// point), a bad argument, a block file that cannot be read. A picking loop
// ends silently at the first error; elsewhere the error ends the command in
// the application's default error box.
#include "cad/drawing.h"
#include "core/errors.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using CadPoint3 = std::array<double, 3>;

// An error raised by the CAD.
class CadError : public AppError {
public:
    using AppError::AppError;
    // The error of a cancelled prompt.
    static CadError cancelled();
};

// The text AutoCAD echoes when a prompt is cancelled.
inline constexpr const char* kCadCancelText = "*取消*";

// An entity the model space made; pass it back to Update or AppendOuterLoop.
struct CadObject {
    std::size_t index = 0; // in the model space's entity list
};

class CadModelSpace {
public:
    virtual ~CadModelSpace() = default;
    virtual CadObject AddPoint(const CadPoint3& point) = 0;
    virtual CadObject AddCircle(const CadPoint3& centre, double radius) = 0;
    // Left-aligned on the baseline at the insertion point, rotation 0, style Standard.
    virtual CadObject AddText(const std::string& text, const CadPoint3& insertion,
                              double height) = 0;
    virtual CadObject AddLine(const CadPoint3& from, const CadPoint3& to) = 0;
    virtual CadObject AddLightWeightPolyLine(const std::vector<double>& vertices) = 0;
    // AddHatch(0, "solid", true): a solid fill, bounded once AppendOuterLoop
    // is called with its boundary objects (the boundary objects stay).
    virtual CadObject AddHatch(int patternType, const std::string& patternName,
                               bool associativity) = 0;
    virtual void AppendOuterLoop(CadObject hatch, const std::vector<CadObject>& loop) = 0;
    // The model space of a drawing file inserted as a block (named after the
    // file) at the point.
    virtual CadObject InsertBlock(const CadPoint3& at, const std::string& file, double xScale,
                                  double yScale, double zScale, double rotation) = 0;
    virtual void Update(CadObject object) = 0;
};

class CadUtility {
public:
    virtual ~CadUtility() = default;
    // A point picked or typed by the user; with a base point a rubber band
    // runs from it to the cursor.
    virtual CadPoint3 GetPoint(const std::optional<CadPoint3>& base, const std::string& prompt) = 0;
    CadPoint3 GetPoint(const std::string& prompt) { return GetPoint(std::nullopt, prompt); }
    // A text typed by the user, ended by Enter (allowSpaces 1: blanks are part
    // of the text; 0: a blank also ends it). An empty answer is allowed.
    virtual std::string GetString(int allowSpaces, const std::string& prompt) = 0;
    // Writes a message on the command line, as a line of its own.
    virtual void Prompt(const std::string& message) = 0;
};

class CadDocument {
public:
    virtual ~CadDocument() = default;
    virtual CadModelSpace& ModelSpace() = 0;
    virtual CadUtility& Utility() = 0;
    // A numeric system variable; "LtScale" (any case) is $LTSCALE.
    virtual double GetVariable(const std::string& name) = 0;
};

class CadApplication {
public:
    virtual ~CadApplication() = default;
    // Raises CadError when no drawing is open.
    virtual CadDocument& ActiveDocument() = 0;
    virtual void setVisible(bool visible) = 0;
};

// Finds or starts the CAD. The program installs the drawing window's
// service; tests install the scripted one.
class CadService {
public:
    virtual ~CadService() = default;
    // The running CAD, shown and raised; nullptr when none can be had.
    virtual CadApplication* attach() = 0;

    // nullptr until one is installed.
    static CadService* instance();
    static std::unique_ptr<CadService> install(std::unique_ptr<CadService> service);
};

// Runs pass again and again until it raises one of the program's errors
// (a cancelled prompt first of all), which ends the loop silently.
void RepeatUntilError(const std::function<void()>& pass);

// The model space over a Drawing, shared by the drawing window and the
// scripted CAD. It checks the arguments as AutoCAD does (finite numbers,
// positive radius and height, an even vertex list of at least two vertices).
class DrawingModelSpace : public CadModelSpace {
public:
    explicit DrawingModelSpace(Drawing& drawing) : drawing_(&drawing) {}
    void setDrawing(Drawing& drawing) { drawing_ = &drawing; }
    Drawing& drawing() { return *drawing_; }

    CadObject AddPoint(const CadPoint3& point) override;
    CadObject AddCircle(const CadPoint3& centre, double radius) override;
    CadObject AddText(const std::string& text, const CadPoint3& insertion, double height) override;
    CadObject AddLine(const CadPoint3& from, const CadPoint3& to) override;
    CadObject AddLightWeightPolyLine(const std::vector<double>& vertices) override;
    CadObject AddHatch(int patternType, const std::string& patternName,
                       bool associativity) override;
    void AppendOuterLoop(CadObject hatch, const std::vector<CadObject>& loop) override;
    CadObject InsertBlock(const CadPoint3& at, const std::string& file, double xScale,
                          double yScale, double zScale, double rotation) override;
    void Update(CadObject object) override;

    // Told after every change of the drawing (the window repaints).
    std::function<void()> changed;

private:
    CadObject add(Entity e);
    Entity& object(CadObject o);

    Drawing* drawing_;
};

// The name of the block InsertBlock makes of a drawing file: its base name
// without the extension.
std::string BlockNameOfFile(const std::string& path);
