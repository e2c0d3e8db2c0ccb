#pragma once
// The scripted CAD of the tests: prompts are answered from a queue, every
// entity lands in a Drawing with all its values, and every call is logged.
//
//   auto cad = std::make_unique<ScriptedCad>();
//   cad->answers = {ScriptedCad::text("Y"), ScriptedCad::text(""),
//                   ScriptedCad::point(500123.4567, 3401234.5, 12), ScriptedCad::cancel()};
//   ScriptedCad& c = *cad;
//   CadService::install(std::move(cad));
//   ... run the command ...
//   c.drawing.entities, c.prompts, c.calls
//
// An empty queue answers a prompt with a cancel. `running = false` makes
// attaching fail ("AutoCAD尚未打开！"); `noDocument` makes ActiveDocument
// raise; `failAtCall` = N raises CadError on the N-th call (1-based) of the
// model space or the utility.
#include "cad/autocad.h"

#include <deque>
#include <string>
#include <vector>

class ScriptedCad : public CadService,
                    public CadApplication,
                    public CadDocument,
                    public CadUtility,
                    public DrawingModelSpace {
public:
    struct Answer {
        enum Kind { Point, Text, Cancel, Error } kind = Cancel;
        CadPoint3 point{};
        std::string text;
    };
    static Answer point(double x, double y, double z = 0) { return {Answer::Point, {x, y, z}, {}}; }
    static Answer text(std::string t) { return {Answer::Text, {}, std::move(t)}; }
    static Answer cancel() { return {Answer::Cancel, {}, {}}; }
    // A prompt that fails with an error of the CAD other than a cancel.
    static Answer error(std::string message) { return {Answer::Error, {}, std::move(message)}; }

    // A prompt shown: its text and, for point prompts, the rubber band's base.
    struct Prompt {
        std::string text;
        bool isPoint = false;
        std::optional<CadPoint3> base;
    };

    ScriptedCad();

    Drawing drawing;
    std::deque<Answer> answers;
    std::vector<Prompt> prompts;
    // The messages written on the command line (Prompt).
    std::vector<std::string> messages;
    // "AddCircle", "Update", "GetPoint", ... in call order.
    std::vector<std::string> calls;
    bool running = true;
    bool noDocument = false;
    int failAtCall = 0;
    int attachCount = 0;
    bool visible = false;
    double ltscale() const { return drawing.ltscale; }

    // Service and application.
    CadApplication* attach() override;
    CadDocument& ActiveDocument() override;
    void setVisible(bool v) override { visible = v; }
    // Document.
    CadModelSpace& ModelSpace() override { return *this; }
    CadUtility& Utility() override { return *this; }
    double GetVariable(const std::string& name) override;
    // Utility.
    using CadUtility::GetPoint;
    CadPoint3 GetPoint(const std::optional<CadPoint3>& base, const std::string& prompt) override;
    std::string GetString(int allowSpaces, const std::string& prompt) override;
    void Prompt(const std::string& message) override;
    // Model space: logged, then done on the drawing.
    CadObject AddPoint(const CadPoint3& p) override;
    CadObject AddCircle(const CadPoint3& c, double r) override;
    CadObject AddText(const std::string& t, const CadPoint3& p, double h) override;
    CadObject AddLine(const CadPoint3& a, const CadPoint3& b) override;
    CadObject AddLightWeightPolyLine(const std::vector<double>& v) override;
    CadObject AddHatch(int type, const std::string& name, bool assoc) override;
    void AppendOuterLoop(CadObject hatch, const std::vector<CadObject>& loop) override;
    CadObject InsertBlock(const CadPoint3& at, const std::string& file, double xs, double ys,
                          double zs, double rotation) override;
    void Update(CadObject o) override;

private:
    void call(const char* name);
    Answer next(const std::string& prompt, bool isPoint, const std::optional<CadPoint3>& base);
};
