#include "edit/model_editor.h"

#include "edit/system_trim.h"

#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

#include <optional>
#include <utility>

namespace {

const char *partName(Part part)
{
    switch (part) {
    case Part::Species:
        return QT_TRANSLATE_NOOP("ModelEditor", "species");
    case Part::Reaction:
        return QT_TRANSLATE_NOOP("ModelEditor", "reaction");
    case Part::System:
        break;
    }
    return QT_TRANSLATE_NOOP("ModelEditor", "system");
}

} // namespace

// One accepted edit: what it changed in the model, both ways, and the files
// the models before and after it belong to. The model after it is moved in
// for the first redo; then the step keeps only the difference.
class ModelEditor::Step : public QUndoCommand
{
public:
    Step(ModelEditor *editor, const Model &before, Model after, size_t document_before,
         size_t document_after, const QString &text)
        : QUndoCommand(text), editor(editor), change(ModelDelta::between(before, after)),
          first(std::move(after)), document_before(document_before),
          document_after(document_after)
    {
    }
    void undo() override
    {
        change.revert(editor->current);
        editor->shown(document_before);
    }
    void redo() override
    {
        if (first) {
            editor->current = std::move(*first);
            first.reset();
        } else {
            change.apply(editor->current);
        }
        editor->shown(document_after);
    }
    std::size_t heldElements() const { return change.heldElements(); }

private:
    ModelEditor *editor;
    const ModelDelta change;
    std::optional<Model> first;
    const size_t document_before;
    const size_t document_after;
};

namespace {

QString absolutePath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

ModelEditor::ModelEditor(QObject *parent) : QObject(parent), stack(new QUndoStack(this)) {}

ModelEditor::~ModelEditor() = default;

void ModelEditor::shown(size_t shown_document)
{
    document = shown_document;
    emit modelChanged();
    emit fileStateChanged();
}

template<typename Change>
string ModelEditor::edit(const QString &text, Change change)
{
    Model next(current);
    const string refusal = change(next);
    if (!refusal.empty())
        return refusal;
    // An edit that changes nothing leaves nothing to undo, and the file clean.
    if (next != current)
        stack->push(new Step(this, current, std::move(next), document, document, text));
    return {};
}

string ModelEditor::addSpecies(const string &name, double initial_value,
                               const string &compartment)
{
    return edit(tr("Add species %1").arg(widen(name)),
                [&](Model &m) { return m.addSpecies(name, initial_value, {}, compartment); });
}

string ModelEditor::modifySpecies(const string &name, double initial_value)
{
    return edit(tr("Change species %1").arg(widen(name)),
                [&](Model &m) { return m.modifySpecies(name, initial_value); });
}

string ModelEditor::renameSpecies(const string &name, const string &new_name)
{
    return edit(tr("Rename species %1 to %2").arg(widen(name), widen(new_name)),
                [&](Model &m) { return m.renameSpecies(name, new_name); });
}

string ModelEditor::addReaction(const ReactionRequest &request)
{
    return edit(tr("Add reaction %1").arg(widen(request.name)),
                [&](Model &m) { return m.addReaction(request); });
}

string ModelEditor::replaceReaction(const string &name, const ReactionRequest &request)
{
    return edit(tr("Change reaction %1").arg(widen(name)),
                [&](Model &m) { return m.replaceReaction(name, request); });
}

string ModelEditor::renameReaction(const string &name, const string &new_name)
{
    return edit(tr("Rename reaction %1 to %2").arg(widen(name), widen(new_name)),
                [&](Model &m) { return m.renameReaction(name, new_name); });
}

string ModelEditor::duplicateReaction(const string &name)
{
    return edit(tr("Duplicate reaction %1 as %2").arg(widen(name), widen(current.copyNameFor(name))),
                [&](Model &m) { return m.duplicateReaction(name); });
}

string ModelEditor::addParameter(const Parameter &parameter)
{
    return edit(tr("Add parameter %1").arg(widen(parameter.name)),
                [&](Model &m) { return m.addParameter(parameter); });
}

string ModelEditor::modifyParameter(const string &name, const Parameter &parameter)
{
    return edit(tr("Change parameter %1").arg(widen(name)),
                [&](Model &m) { return m.modifyParameter(name, parameter); });
}

string ModelEditor::renameParameter(const string &name, const string &new_name)
{
    return edit(tr("Rename parameter %1 to %2").arg(widen(name), widen(new_name)),
                [&](Model &m) { return m.renameParameter(name, new_name); });
}

string ModelEditor::removeParameterWithDependants(const string &name)
{
    return edit(tr("Remove parameter %1").arg(widen(name)),
                [&](Model &m) { return m.removeParameterWithDependants(name); });
}

string ModelEditor::addCompartment(const Compartment &compartment)
{
    return edit(tr("Add compartment %1").arg(widen(compartment.name)),
                [&](Model &m) { return m.addCompartment(compartment); });
}

string ModelEditor::modifyCompartment(const string &name, double volume)
{
    return edit(tr("Change compartment %1").arg(widen(name)),
                [&](Model &m) { return m.modifyCompartment(name, volume); });
}

string ModelEditor::renameCompartment(const string &name, const string &new_name)
{
    return edit(tr("Rename compartment %1 to %2").arg(widen(name), widen(new_name)),
                [&](Model &m) { return m.renameCompartment(name, new_name); });
}

string ModelEditor::removeCompartment(const string &name)
{
    return edit(tr("Remove compartment %1").arg(widen(name)),
                [&](Model &m) { return m.removeCompartment(name); });
}

string ModelEditor::setSpeciesCompartment(const string &name, const string &compartment)
{
    return edit(tr("Move species %1").arg(widen(name)),
                [&](Model &m) { return m.setSpeciesCompartment(name, compartment); });
}

string ModelEditor::rememberSystem(const SystemRequest &request)
{
    return edit(tr("Create system %1").arg(widen(request.name)),
                [&](Model &m) { return m.rememberSystem(request); });
}

string ModelEditor::replaceSystem(const string &name, const SystemRequest &request)
{
    return edit(tr("Change system %1").arg(widen(name)),
                [&](Model &m) { return m.replaceSystem(name, request); });
}

string ModelEditor::renameSystem(const string &name, const string &new_name)
{
    return edit(tr("Rename system %1 to %2").arg(widen(name), widen(new_name)),
                [&](Model &m) { return m.renameSystem(name, new_name); });
}

string ModelEditor::remove(Part part, const string &name)
{
    return edit(tr("Remove %1 %2").arg(tr(partName(part)), widen(name)), [&](Model &m) {
        switch (part) {
        case Part::Species:
            return m.removeSpecies(name);
        case Part::Reaction:
            return m.removeReaction(name);
        case Part::System:
            break;
        }
        return m.removeSystem(name);
    });
}

string ModelEditor::removeWithDependants(Part part, const string &name)
{
    const size_t count = current.dependantsOf(part, name).count();
    const QString what = tr(partName(part));
    const QString text = count == 0 ? tr("Remove %1 %2").arg(what, widen(name))
                         : count == 1
                             ? tr("Remove %1 %2 and 1 dependant").arg(what, widen(name))
                             : tr("Remove %1 %2 and %3 dependants")
                                   .arg(what, widen(name))
                                   .arg(count);
    return edit(text, [&](Model &m) { return m.removeWithDependants(part, name); });
}

string ModelEditor::removeTakenOut(const string &reaction)
{
    return edit(tr("Remove reaction %1, taken out of its systems").arg(widen(reaction)),
                [&](Model &m) {
                    const std::vector<SystemRequest> systems = m.systems();
                    for (const SystemRequest &system : systems) {
                        const TrimmedSystem trimmed = withoutReactions(m, system, {reaction});
                        if (trimmed.system.reactions == system.reactions)
                            continue;
                        const string refusal = trimmed.emptied()
                                                   ? m.removeSystem(system.name)
                                                   : m.replaceSystem(system.name, trimmed.system);
                        if (!refusal.empty())
                            return refusal;
                    }
                    return m.removeReaction(reaction);
                });
}

void ModelEditor::replaceModel(const Model &model, const QString &text, const QString &file)
{
    if (!file.isEmpty())
        on_disk.insert(absolutePath(file), model);
    if (model == current && file == files[document]) {
        emit fileStateChanged();
        return;
    }
    files.push_back(file);
    stack->push(new Step(this, current, model, document, files.size() - 1, text));
}

bool ModelEditor::unsaved() const
{
    const QString &path = files[document];
    if (path.isEmpty())
        return current != Model();
    const auto held = on_disk.constFind(absolutePath(path));
    return held == on_disk.constEnd() || *held != current;
}

void ModelEditor::markSaved(const QString &path)
{
    on_disk.insert(absolutePath(path), current);
    files[document] = path;
    emit fileStateChanged();
}

std::size_t ModelEditor::heldElements() const
{
    std::size_t count = 0;
    for (int i = 0; i < stack->count(); ++i)
        count += static_cast<const Step *>(stack->command(i))->heldElements();
    return count;
}
