#include "io/model_file.h"

#include "io/whole_file.h"
#include "io/input_file.h"
#include "model/constants.h"
#include "model/identifier_rules.h"
#include "model/number_text.h"
#include "model/shown_text.h"
#include "model/reaction.h"
#include "model/reaction_request.h"
#include "model/value_ranges.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace model_file {

const char *const kFormatTag = "tolvane-model";
const int kVersion = 3;
const qint64 kMaxFileSize = 32 * 1024 * 1024;

namespace {

// The file's field names, each spelled once.
const QString kFormat = QStringLiteral("format");
const QString kVersionField = QStringLiteral("version");
const QString kSpecies = QStringLiteral("species");
const QString kReactions = QStringLiteral("reactions");
const QString kSystems = QStringLiteral("systems");
const QString kName = QStringLiteral("name");
const QString kInitialValue = QStringLiteral("initial_value");
const QString kSourceId = QStringLiteral("source_id");
const QString kKind = QStringLiteral("kind");
const QString kActivators = QStringLiteral("activators");
const QString kRepressors = QStringLiteral("repressors");
const QString kMicroRNAs = QStringLiteral("microRNAs");
const QString kBound = QStringLiteral("bound");
const QString kProduct = QStringLiteral("product");
const QString kConstants = QStringLiteral("constants");
const QString kDriven = QStringLiteral("driven");
const QString kOneStep = QStringLiteral("one_step");
const QString kSpeciesField = QStringLiteral("species");
const QString kLow = QStringLiteral("low");
const QString kHigh = QStringLiteral("high");
const QString kStartsHigh = QStringLiteral("starts_high");
const QString kForm = QStringLiteral("form");
const QString kStart = QStringLiteral("start");
const QString kWidth = QStringLiteral("width");
const QString kPeriod = QStringLiteral("period");
const QString kDuty = QStringLiteral("duty");
const QString kSimulationTime = QStringLiteral("simulation_time");
const QString kStepTime = QStringLiteral("step_time");
const QString kSynthesisKind = QStringLiteral("synthesis");
const QString kComplexationKind = QStringLiteral("complexation");
const QString kGeneralKind = QStringLiteral("general");
const QString kParameters = QStringLiteral("parameters");
const QString kCompartments = QStringLiteral("compartments");
const QString kCompartment = QStringLiteral("compartment");
const QString kVolume = QStringLiteral("volume");
const QString kValue = QStringLiteral("value");
const QString kMinimum = QStringLiteral("minimum");
const QString kMaximum = QStringLiteral("maximum");
const QString kDescription = QStringLiteral("description");
const QString kReactants = QStringLiteral("reactants");
const QString kProducts = QStringLiteral("products");
const QString kModifiers = QStringLiteral("modifiers");
const QString kStoichiometry = QStringLiteral("stoichiometry");
const QString kReversible = QStringLiteral("reversible");
const QString kRateForm = QStringLiteral("rate_form");
const QString kLaw = QStringLiteral("law");

// The version a model that uses nothing of version 3 is written in, so that
// its file keeps its bytes.
const int kVersionBeforeGeneral = 2;

QString tr(const char *text)
{
    return QCoreApplication::translate("model_file", text);
}

// The optional times of a drive's form: key, field, whether the form reads
// it, and its range.
struct FormTime
{
    const QString &key;
    double drive_schedule::Levels::*field;
    bool drive_schedule::FormFields::*used;
    const value_ranges::Range &range;
};

const FormTime kFormTimes[] = {
    {kStart, &drive_schedule::Levels::start, &drive_schedule::FormFields::start,
     value_ranges::kScheduleTime},
    {kWidth, &drive_schedule::Levels::width, &drive_schedule::FormFields::width,
     value_ranges::kScheduleTime},
    {kPeriod, &drive_schedule::Levels::period, &drive_schedule::FormFields::period,
     value_ranges::kScheduleTime},
    {kDuty, &drive_schedule::Levels::duty, &drive_schedule::FormFields::duty,
     value_ranges::kDuty}};

// A list of species names in a reaction object, with where the request and
// the stored reaction keep it.
struct ListField
{
    QString key;
    std::vector<string> ReactionRequest::*names;
    std::vector<Species> Reaction::*copies;
};

// How the file spells a kind of reaction: its tag and its lists.
struct KindFields
{
    QString tag;
    std::vector<ListField> lists;
};

const KindFields &fieldsOf(ReactionType type)
{
    static const KindFields synthesis{
        kSynthesisKind,
        {{kActivators, &ReactionRequest::inputs, &Reaction::inputs},
         {kRepressors, &ReactionRequest::repressors, &Reaction::repressors},
         {kMicroRNAs, &ReactionRequest::microRNA, &Reaction::microRNA}}};
    static const KindFields complexation{kComplexationKind,
                                         {{kBound, &ReactionRequest::inputs, &Reaction::inputs}}};
    static const KindFields general{kGeneralKind,
                                    {{kModifiers, &ReactionRequest::modifiers, &Reaction::modifiers}}};
    switch (type) {
    case SynthesisType:
        return synthesis;
    case ComplexationType:
        return complexation;
    case GeneralType:
        return general;
    }
    unknownKind(type);
}

// Outside text in quotes, as a message shows it.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + shown_text::shown(text) + QLatin1Char('"');
}

// The longest SBML identifier a species keeps from its document.
const int kMaxSourceIdLength = 256;

// An SBML SId: a letter or underscore, then letters, digits and underscores.
bool isSbmlId(const QString &id)
{
    if (id.isEmpty() || id.size() > kMaxSourceIdLength)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const char16_t c = id.at(i).unicode();
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

QString numberShown(double value)
{
    return shortestText(value);
}

// The constants a file of version 1 does not hold: they came with version
// 2, and take their defaults, which keep that file's meaning.
bool inVersion1(const constants::Constant &constant)
{
    return !constant.added_later;
}

// Whether a reaction of that form keeps the constant: a one-step synthesis
// has no messenger RNA, so no constant of one.
bool holds(const constants::Constant &constant, bool one_step)
{
    return !(one_step && constant.needs_messenger);
}

// ---- writing ----

QJsonArray namesOf(const std::vector<Species> &species)
{
    QJsonArray names;
    for (const Species &s : species)
        names.append(widen(s.getName()));
    return names;
}

QJsonArray namesOf(const std::vector<string> &names)
{
    QJsonArray array;
    for (const string &name : names)
        array.append(widen(name));
    return array;
}

QJsonObject constantsOf(const Reaction &reaction)
{
    const auto &table = constantTableOf(reaction.type);
    const std::vector<double> &values = reaction.constants;
    QJsonObject object;
    for (size_t i = 0; i < table.size(); ++i)
        if (holds(table[i], reaction.one_step))
            object.insert(QLatin1String(table[i].key),
                          i < values.size() ? values[i] : table[i].default_value);
    return object;
}

QJsonArray sharesOf(const std::vector<Participant> &side)
{
    QJsonArray shares;
    for (const Participant &p : side)
        shares.append(QJsonObject{{kSpeciesField, widen(p.species.getName())},
                                  {kStoichiometry, p.stoichiometry}});
    return shares;
}

RateForm formOfTag(const QString &tag, bool *known)
{
    for (RateForm form : {RateForm::MassAction, RateForm::MichaelisMenten, RateForm::Hill,
                          RateForm::Expression})
        if (tag == QLatin1String(rateFormTag(form))) {
            *known = true;
            return form;
        }
    *known = false;
    return RateForm::MassAction;
}

// A general reaction keeps the constants its form reads, and the law's
// text when it is an expression.
QJsonObject generalObject(const Reaction &reaction)
{
    const auto &table = constants::general();
    QJsonObject constants_object;
    for (size_t i = 0; i < table.size(); ++i)
        if (generalConstantUsed(reaction.form, reaction.reversible, i))
            constants_object.insert(QLatin1String(table[i].key),
                                    i < reaction.constants.size() ? reaction.constants[i]
                                                                  : table[i].default_value);
    QJsonObject object{{kName, widen(reaction.name)},
                       {kKind, kGeneralKind},
                       {kReactants, sharesOf(reaction.reactants)},
                       {kProducts, sharesOf(reaction.products)},
                       {kModifiers, namesOf(reaction.modifiers)},
                       {kReversible, reaction.reversible},
                       {kRateForm, QLatin1String(rateFormTag(reaction.form))},
                       {kConstants, constants_object}};
    if (reaction.form == RateForm::Expression)
        object.insert(kLaw, widen(reaction.law));
    return object;
}

QJsonObject reactionObject(const Reaction &reaction)
{
    if (traitsOf(reaction.type).general)
        return generalObject(reaction);
    QJsonObject object{{kName, widen(reaction.name)},
                       {kProduct, widen(reaction.product.getName())},
                       {kConstants, constantsOf(reaction)}};
    const KindFields &fields = fieldsOf(reaction.type);
    object.insert(kKind, fields.tag);
    for (const ListField &list : fields.lists)
        object.insert(list.key, namesOf(reaction.*list.copies));
    if (traitsOf(reaction.type).regulated)
        object.insert(kOneStep, reaction.one_step);
    return object;
}

QJsonObject systemObject(const SystemRequest &request)
{
    QJsonArray driven;
    for (size_t i = 0; i < request.driven.size(); ++i) {
        const drive_schedule::Levels levels = request.levelsOf(i);
        QJsonObject drive{{kSpeciesField, widen(request.driven[i])},
                          {kLow, levels.low},
                          {kHigh, levels.high},
                          {kStartsHigh, levels.starts_high}};
        // Counting, the first form, has no keys of its own: its files stay as they were.
        if (levels.form != drive_schedule::Form::Counting) {
            drive.insert(kForm, QLatin1String(drive_schedule::formName(levels.form)));
            const drive_schedule::FormFields uses = drive_schedule::fieldsOf(levels.form);
            for (const FormTime &time : kFormTimes)
                if (uses.*time.used)
                    drive.insert(time.key, levels.*time.field);
        }
        driven.append(drive);
    }
    return {{kName, widen(request.name)},
            {kReactions, namesOf(request.reactions)},
            {kDriven, driven},
            {kSimulationTime, request.simulation_time},
            {kStepTime, request.step_time}};
}

// ---- reading ----

// A place in the file, as the error shows it: species[2].name
QString member(const QString &place, const QString &key)
{
    // A key is the file's own text: shown cut and escaped, as every outside name is.
    const QString shown = shown_text::shown(key);
    return place.isEmpty() ? shown : place + QLatin1Char('.') + shown;
}

QString element(const QString &place, qsizetype index)
{
    return place + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

// Why the file cannot be used, and where; thrown from deep in the reading
// and turned into the one error the reader answers.
struct Refusal
{
    QString place;
    QString reason;
};

[[noreturn]] void refuse(const QString &place, const QString &reason)
{
    throw Refusal{place, reason};
}

QString lineAndColumn(const QByteArray &text, qsizetype offset)
{
    offset = qBound(qsizetype(0), offset, text.size());
    const QByteArray before = text.left(offset);
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return tr("line %1, column %2").arg(line).arg(column);
}

class Reader
{
public:
    Model read(const QJsonObject &root)
    {
        checkFormat(root);
        QStringList known{kFormat, kVersionField, kSpecies, kReactions, kSystems};
        if (file_version >= 3)
            known << kParameters << kCompartments;
        onlyFields(root, {}, known);
        if (root.contains(kCompartments)) {
            const QJsonArray compartments = arrayField(root, {}, kCompartments);
            for (qsizetype i = 0; i < compartments.size(); ++i)
                readCompartment(objectAt(compartments, i, element(kCompartments, i)),
                                element(kCompartments, i));
        }
        if (root.contains(kParameters)) {
            const QJsonArray parameters = arrayField(root, {}, kParameters);
            for (qsizetype i = 0; i < parameters.size(); ++i)
                readParameter(objectAt(parameters, i, element(kParameters, i)),
                              element(kParameters, i));
        }
        const QJsonArray species = arrayField(root, {}, kSpecies);
        for (qsizetype i = 0; i < species.size(); ++i)
            readSpecies(objectAt(species, i, element(kSpecies, i)), element(kSpecies, i));
        const QJsonArray reactions = arrayField(root, {}, kReactions);
        for (qsizetype i = 0; i < reactions.size(); ++i)
            readReaction(objectAt(reactions, i, element(kReactions, i)),
                         element(kReactions, i));
        const QJsonArray systems = arrayField(root, {}, kSystems);
        for (qsizetype i = 0; i < systems.size(); ++i)
            readSystem(objectAt(systems, i, element(kSystems, i)), element(kSystems, i));
        return std::move(model);
    }

private:
    // Names already read, by their case-folded form: where each was and how
    // it was spelled.
    struct NameRecord
    {
        QString place;
        QString spelling;
    };
    using NameIndex = std::unordered_map<string, NameRecord>;

    static QJsonValue field(const QJsonObject &object, const QString &place, const QString &key)
    {
        const auto found = object.constFind(key);
        if (found == object.constEnd())
            refuse(member(place, key), tr("is missing"));
        return *found;
    }

    static void onlyFields(const QJsonObject &object, const QString &place,
                           const QStringList &known)
    {
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                refuse(member(place, it.key()),
                       tr("is not a field of this part of the file"));
    }

    static QString stringField(const QJsonObject &object, const QString &place,
                               const QString &key)
    {
        const QJsonValue value = field(object, place, key);
        if (!value.isString())
            refuse(member(place, key), tr("should be a text in quotes"));
        return value.toString();
    }

    static QJsonArray arrayField(const QJsonObject &object, const QString &place,
                                 const QString &key)
    {
        const QJsonValue value = field(object, place, key);
        if (!value.isArray())
            refuse(member(place, key), tr("should be a list in square brackets"));
        return value.toArray();
    }

    static QJsonObject objectAt(const QJsonArray &array, qsizetype index, const QString &place)
    {
        const QJsonValue value = array.at(index);
        if (!value.isObject())
            refuse(place, tr("should be an object in curly brackets"));
        return value.toObject();
    }

    static double number(const QJsonValue &value, const QString &place)
    {
        if (!value.isDouble())
            refuse(place, tr("should be a number"));
        const double n = value.toDouble();
        if (!std::isfinite(n))
            refuse(place, tr("is not a finite number"));
        return n;
    }

    static double numberIn(const QJsonValue &value, const QString &place, double minimum,
                           double maximum)
    {
        const double n = number(value, place);
        if (n < minimum || n > maximum)
            refuse(place, tr("%1 is outside the range %2 to %3")
                              .arg(numberShown(n), numberShown(minimum), numberShown(maximum)));
        return n;
    }

    static double numberField(const QJsonObject &object, const QString &place,
                              const QString &key, value_ranges::Range range)
    {
        return numberIn(field(object, place, key), member(place, key), range.minimum,
                        range.maximum);
    }

    void checkFormat(const QJsonObject &root)
    {
        const QString tag = stringField(root, {}, kFormat);
        if (tag != QLatin1String(kFormatTag))
            refuse(kFormat, tr("%1 is not the tag of a Tolvane model file (%2)")
                                .arg(quoted(tag), quoted(QLatin1String(kFormatTag))));
        const double version = number(field(root, {}, kVersionField), kVersionField);
        if (version != std::floor(version) || version < 1)
            refuse(kVersionField, tr("%1 is not a format version").arg(numberShown(version)));
        if (version > kVersion)
            refuse(kVersionField,
                   tr("the file has format version %1, newer than this program reads (%2); "
                      "open it with a newer Tolvane")
                       .arg(numberShown(version))
                       .arg(kVersion));
        file_version = int(version);
    }

    // A new name of a species, a reaction or a system: it must follow the
    // name rules and differ, letter case ignored, from the others of its kind.
    static string newName(const QJsonObject &object, const QString &place, NameIndex &known)
    {
        const QString text = stringField(object, place, kName);
        const string name = narrow(text);
        const QString name_place = member(place, kName);
        if (widen(name) != text)
            refuse(name_place, tr("%1 holds a character that cannot be in a name")
                                   .arg(quoted(text)));
        const string problem = identifier_rules::problem(name);
        if (!problem.empty())
            refuse(name_place, QString::fromStdString(problem));
        const auto [previous, added] =
            known.emplace(identifier_rules::folded(name), NameRecord{place, text});
        if (!added)
            refuse(name_place, tr("%1 is already the name of %2 (letter case does not count)")
                                   .arg(quoted(text), previous->second.place));
        return name;
    }

    // A species the file named before, spelled exactly as there.
    string knownSpecies(const QJsonValue &value, const QString &place) const
    {
        if (!value.isString())
            refuse(place, tr("should be a species name in quotes"));
        const string name = narrow(value.toString());
        if (model.findSpecies(name))
            return name;
        const auto same_folded = species_names.find(identifier_rules::folded(name));
        if (same_folded != species_names.end())
            refuse(place, tr("no species is named %1; %2 is spelled %3")
                              .arg(quoted(value.toString()), same_folded->second.place,
                                   quoted(same_folded->second.spelling)));
        refuse(place, tr("no species is named %1").arg(quoted(value.toString())));
    }

    std::vector<string> knownSpeciesList(const QJsonObject &object, const QString &place,
                                         const QString &key) const
    {
        const QJsonArray names = arrayField(object, place, key);
        std::vector<string> list;
        for (qsizetype i = 0; i < names.size(); ++i)
            list.push_back(knownSpecies(names.at(i), element(member(place, key), i)));
        return list;
    }

    // Parameters and compartments share the species' names.
    void readCompartment(const QJsonObject &object, const QString &place)
    {
        onlyFields(object, place, {kName, kVolume});
        Compartment compartment;
        compartment.name = newName(object, place, species_names);
        compartment.volume = numberField(object, place, kVolume, value_ranges::kVolume);
        const string refusal = model.addCompartment(compartment);
        if (!refusal.empty())
            refuse(place, QString::fromStdString(refusal));
    }

    void readParameter(const QJsonObject &object, const QString &place)
    {
        onlyFields(object, place, {kName, kValue, kMinimum, kMaximum, kDescription});
        Parameter parameter;
        parameter.name = newName(object, place, species_names);
        parameter.value = numberField(object, place, kValue, value_ranges::kParameterValue);
        parameter.minimum = numberField(object, place, kMinimum, value_ranges::kParameterValue);
        parameter.maximum = numberField(object, place, kMaximum, value_ranges::kParameterValue);
        if (object.contains(kDescription))
            parameter.description = latinText(object, place, kDescription);
        const string refusal = model.addParameter(parameter);
        if (!refusal.empty())
            refuse(place, QString::fromStdString(refusal));
    }

    // A text field that the model keeps in Latin-1, refused if it does not fit.
    static string latinText(const QJsonObject &object, const QString &place, const QString &key)
    {
        const QString text = stringField(object, place, key);
        const string narrowed = narrow(text);
        if (widen(narrowed) != text)
            refuse(member(place, key), tr("%1 holds a character this program cannot keep")
                                           .arg(quoted(text)));
        return narrowed;
    }

    void readSpecies(const QJsonObject &object, const QString &place)
    {
        QStringList known{kName, kInitialValue, kSourceId};
        if (file_version >= 3)
            known << kCompartment;
        onlyFields(object, place, known);
        const string name = newName(object, place, species_names);
        const double value =
            numberField(object, place, kInitialValue, value_ranges::kInitialValue);
        string source_id;
        if (object.contains(kSourceId)) {
            const QString id = stringField(object, place, kSourceId);
            if (!isSbmlId(id))
                refuse(member(place, kSourceId),
                       tr("%1 is not an SBML identifier: a letter or underscore, then letters, "
                          "digits and underscores, at most %2 characters")
                           .arg(quoted(id))
                           .arg(kMaxSourceIdLength));
            source_id = narrow(id);
        }
        string compartment;
        if (object.contains(kCompartment)) {
            compartment = narrow(stringField(object, place, kCompartment));
            if (!model.findCompartment(compartment))
                refuse(member(place, kCompartment),
                       tr("no compartment is named %1")
                           .arg(quoted(stringField(object, place, kCompartment))));
        }
        const string refusal = model.addSpecies(name, value, source_id, compartment);
        if (!refusal.empty())
            refuse(place, QString::fromStdString(refusal));
    }

    ReactionType kindOf(const QJsonObject &object, const QString &place) const
    {
        const QString kind = stringField(object, place, kKind);
        if (kind == kSynthesisKind)
            return SynthesisType;
        if (kind == kComplexationKind)
            return ComplexationType;
        if (kind == kGeneralKind && file_version >= 3)
            return GeneralType;
        refuse(member(place, kKind), tr("%1 is not a kind of reaction (%2)")
                                         .arg(quoted(kind), kindList()));
    }

    QString kindList() const
    {
        QStringList kinds{quoted(kSynthesisKind), quoted(kComplexationKind)};
        if (file_version >= 3)
            kinds << quoted(kGeneralKind);
        const QString last = kinds.takeLast();
        return kinds.join(QLatin1String(", ")) + tr(" or ") + last;
    }

    std::vector<ReactionRequest::Share> sharesField(const QJsonObject &object,
                                                    const QString &place,
                                                    const QString &key) const
    {
        const QJsonArray shares = arrayField(object, place, key);
        std::vector<ReactionRequest::Share> list;
        for (qsizetype i = 0; i < shares.size(); ++i) {
            const QString here = element(member(place, key), i);
            const QJsonObject share = objectAt(shares, i, here);
            onlyFields(share, here, {kSpeciesField, kStoichiometry});
            const string species =
                knownSpecies(field(share, here, kSpeciesField), member(here, kSpeciesField));
            const double count = numberIn(field(share, here, kStoichiometry),
                                          member(here, kStoichiometry), 1, kMaxStoichiometry);
            if (count != std::floor(count))
                refuse(member(here, kStoichiometry), tr("should be a whole number"));
            list.push_back({species, int(count)});
        }
        return list;
    }

    void readGeneral(const QJsonObject &object, const QString &place)
    {
        onlyFields(object, place,
                   {kName, kKind, kReactants, kProducts, kModifiers, kReversible, kRateForm,
                    kConstants, kLaw});
        ReactionRequest request;
        request.type = GeneralType;
        request.name = newName(object, place, reaction_names);
        request.reactants = sharesField(object, place, kReactants);
        request.products = sharesField(object, place, kProducts);
        request.modifiers = knownSpeciesList(object, place, kModifiers);
        const QJsonValue reversible = field(object, place, kReversible);
        if (!reversible.isBool())
            refuse(member(place, kReversible), tr("should be true or false"));
        request.reversible = reversible.toBool();
        const QString tag = stringField(object, place, kRateForm);
        bool known = false;
        request.form = formOfTag(tag, &known);
        if (!known)
            refuse(member(place, kRateForm),
                   tr("%1 is not a rate form (mass_action, michaelis_menten, hill, expression)")
                       .arg(quoted(tag)));
        if (request.form == RateForm::Expression)
            request.law = latinText(object, place, kLaw);
        else if (object.contains(kLaw))
            refuse(member(place, kLaw), tr("only a law of the expression form has a text"));
        request.constants = generalConstants(object, place, request.form, request.reversible);
        const string refusal = model.addReaction(request);
        if (!refusal.empty())
            refuse(place, QString::fromStdString(refusal));
    }

    std::vector<double> generalConstants(const QJsonObject &object, const QString &place,
                                         RateForm form, bool reversible) const
    {
        const QString constants_place = member(place, kConstants);
        const QJsonValue value = field(object, place, kConstants);
        if (!value.isObject())
            refuse(constants_place, tr("should be an object in curly brackets"));
        const QJsonObject given = value.toObject();
        const auto &table = constants::general();
        QStringList keys;
        for (size_t i = 0; i < table.size(); ++i)
            if (generalConstantUsed(form, reversible, i))
                keys << QLatin1String(table[i].key);
        for (auto it = given.constBegin(); it != given.constEnd(); ++it)
            if (!keys.contains(it.key()))
                refuse(member(constants_place, it.key()),
                       tr("is not a constant this law reads (%1)")
                           .arg(keys.isEmpty() ? tr("none") : keys.join(QLatin1String(", "))));
        std::vector<double> values;
        for (size_t i = 0; i < table.size(); ++i) {
            const QString key = QLatin1String(table[i].key);
            values.push_back(generalConstantUsed(form, reversible, i)
                                 ? numberIn(field(given, constants_place, key),
                                            member(constants_place, key), table[i].minimum,
                                            table[i].maximum)
                                 : table[i].default_value);
        }
        return values;
    }

    std::vector<double> constantsOf(const QJsonObject &object, const QString &place,
                                    ReactionType type, bool one_step) const
    {
        const QString constants_place = member(place, kConstants);
        const QJsonValue value = field(object, place, kConstants);
        if (!value.isObject())
            refuse(constants_place, tr("should be an object in curly brackets"));
        const QJsonObject given = value.toObject();
        const auto &table = constantTableOf(type);
        const auto kept = [&](const constants::Constant &constant) {
            return holds(constant, one_step) && (file_version >= 2 || inVersion1(constant));
        };
        QStringList keys;
        for (const constants::Constant &constant : table)
            if (kept(constant))
                keys << QLatin1String(constant.key);
        const QString form = one_step ? tr("one-step %1").arg(fieldsOf(type).tag)
                                      : fieldsOf(type).tag;
        for (auto it = given.constBegin(); it != given.constEnd(); ++it)
            if (!keys.contains(it.key()))
                refuse(member(constants_place, it.key()),
                       file_version >= 2
                           ? tr("is not a constant of a %1 (%2)")
                                 .arg(form, keys.join(QLatin1String(", ")))
                           : tr("is not a constant of a %1 in a file of version %2 (%3)")
                                 .arg(form)
                                 .arg(file_version)
                                 .arg(keys.join(QLatin1String(", "))));
        // A file written before a constant was added leaves it out.
        const auto read = [&](const constants::Constant &constant) {
            return kept(constant)
                   && (!constant.added_later || given.contains(QLatin1String(constant.key)));
        };
        std::vector<double> values;
        for (const constants::Constant &constant : table) {
            const QString key = QLatin1String(constant.key);
            values.push_back(read(constant)
                                 ? numberIn(field(given, constants_place, key),
                                            member(constants_place, key), constant.minimum,
                                            constant.maximum)
                                 : constant.default_value);
        }
        return values;
    }

    void readReaction(const QJsonObject &object, const QString &place)
    {
        ReactionRequest request;
        request.type = kindOf(object, place);
        if (traitsOf(request.type).general)
            return readGeneral(object, place);
        const KindFields &fields = fieldsOf(request.type);
        QStringList known{kName, kKind, kProduct, kConstants};
        for (const ListField &list : fields.lists)
            known << list.key;
        const bool gene = traitsOf(request.type).regulated;
        if (gene && file_version >= 2)
            known << kOneStep;
        onlyFields(object, place, known);
        request.name = newName(object, place, reaction_names);
        for (const ListField &list : fields.lists)
            request.*list.names = knownSpeciesList(object, place, list.key);
        request.product = knownSpecies(field(object, place, kProduct), member(place, kProduct));
        if (gene && file_version >= 2) {
            const QJsonValue one_step = field(object, place, kOneStep);
            if (!one_step.isBool())
                refuse(member(place, kOneStep), tr("should be true or false"));
            request.one_step = one_step.toBool();
        }
        request.constants = constantsOf(object, place, request.type, request.one_step);
        const string refusal = model.addReaction(request);
        if (!refusal.empty())
            refuse(place, QString::fromStdString(refusal));
    }

    void readSystem(const QJsonObject &object, const QString &place)
    {
        onlyFields(object, place, {kName, kReactions, kDriven, kSimulationTime, kStepTime});
        SystemRequest request;
        request.name = newName(object, place, system_names);
        const QJsonArray reactions = arrayField(object, place, kReactions);
        for (qsizetype i = 0; i < reactions.size(); ++i) {
            const QString reaction_place = element(member(place, kReactions), i);
            const QJsonValue value = reactions.at(i);
            if (!value.isString())
                refuse(reaction_place, tr("should be a reaction name in quotes"));
            const string name = narrow(value.toString());
            if (!model.findReaction(entityNameOf(name)))
                refuse(reaction_place, tr("no reaction is named %1").arg(quoted(value.toString())));
            request.reactions.push_back(name);
        }
        if (file_version >= 2)
            readDrives(object, place, &request);
        else
            request.driven = knownSpeciesList(object, place, kDriven);
        request.simulation_time =
            numberField(object, place, kSimulationTime, value_ranges::kSimulationTime);
        request.step_time = numberField(object, place, kStepTime, value_ranges::kStepTime);
        const string refusal = model.rememberSystem(request);
        if (!refusal.empty())
            refuse(place, QString::fromStdString(refusal));
    }

    // Version 2 gives each driven species an object with its levels.
    void readDrives(const QJsonObject &object, const QString &place, SystemRequest *request)
    {
        const QString drives_place = member(place, kDriven);
        const QJsonArray drives = arrayField(object, place, kDriven);
        for (qsizetype i = 0; i < drives.size(); ++i) {
            const QString here = element(drives_place, i);
            const QJsonObject drive = objectAt(drives, i, here);
            onlyFields(drive, here,
                       {kSpeciesField, kLow, kHigh, kStartsHigh, kForm, kStart, kWidth, kPeriod,
                        kDuty});
            request->driven.push_back(
                knownSpecies(field(drive, here, kSpeciesField), member(here, kSpeciesField)));
            drive_schedule::Levels levels;
            levels.low = numberField(drive, here, kLow, value_ranges::kInitialValue);
            levels.high = numberField(drive, here, kHigh, value_ranges::kInitialValue);
            const QJsonValue starts_high = field(drive, here, kStartsHigh);
            if (!starts_high.isBool())
                refuse(member(here, kStartsHigh), tr("should be true or false"));
            levels.starts_high = starts_high.toBool();
            readForm(drive, here, &levels);
            request->levels.push_back(levels);
        }
    }

    // A drive's optional form and the times it reads; without a form it
    // counts, as every drive did before there were others.
    static void readForm(const QJsonObject &drive, const QString &here,
                         drive_schedule::Levels *levels)
    {
        if (drive.contains(kForm)) {
            const QString name = stringField(drive, here, kForm);
            if (!drive_schedule::formNamed(narrow(name), &levels->form)) {
                QStringList forms;
                for (const drive_schedule::Form form : drive_schedule::kForms)
                    forms << quoted(QLatin1String(drive_schedule::formName(form)));
                refuse(member(here, kForm), tr("%1 is not a schedule form (%2)")
                                                .arg(quoted(name), forms.join(QLatin1String(", "))));
            }
        }
        const drive_schedule::FormFields uses = drive_schedule::fieldsOf(levels->form);
        for (const FormTime &time : kFormTimes) {
            if (!drive.contains(time.key))
                continue;
            if (!(uses.*time.used))
                refuse(member(here, time.key),
                       tr("is not a time of a %1 schedule")
                           .arg(QLatin1String(drive_schedule::formName(levels->form))));
            levels->*time.field = numberField(drive, here, time.key, time.range);
        }
        for (const FormTime &time : kFormTimes)
            if (uses.*time.used && !drive.contains(time.key))
                refuse(member(here, time.key), tr("is missing"));
    }

    int file_version = kVersion;
    Model model;
    NameIndex species_names;
    NameIndex reaction_names;
    NameIndex system_names;
};

QString located(const QString &file_label, const QString &place, const QString &reason)
{
    const QString file = shown_text::shown(file_label);
    return place.isEmpty() ? file + QLatin1String(": ") + reason
                           : file + QLatin1String(": ") + place + QLatin1String(": ") + reason;
}

QString unreadable(const QString &file_label, const QString &problem)
{
    return located(file_label, {}, tr("cannot be read: %1").arg(problem));
}

} // namespace

Reading parse(const QByteArray &text, const QString &file_label)
{
    if (text.size() > kMaxFileSize)
        return {std::nullopt, unreadable(file_label, input_file::tooLarge(kMaxFileSize))};
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse_error);
    if (parse_error.error != QJsonParseError::NoError)
        return {std::nullopt, located(file_label, lineAndColumn(text, parse_error.offset),
                                      parse_error.errorString())};
    if (!document.isObject())
        return {std::nullopt,
                located(file_label, {}, tr("the file holds no JSON object in curly brackets"))};
    try {
        return {Reader().read(document.object()), {}};
    } catch (const Refusal &refusal) {
        return {std::nullopt, located(file_label, refusal.place, refusal.reason)};
    }
}

Reading read(const QString &path)
{
    const QString label = QDir::toNativeSeparators(path);
    const input_file::Content content = input_file::read(path, kMaxFileSize);
    if (!content.bytes)
        return {std::nullopt, unreadable(label, content.problem)};
    return parse(*content.bytes, label);
}

bool usesVersion3(const Model &model)
{
    // What a program reading version 2 refuses: besides general reactions,
    // parameters and compartments, a drive of another form than counting,
    // and a simulation longer than version 2 took.
    const double version2_longest = 10000.0;
    const auto newer_system = [&](const SystemRequest &system) {
        if (system.simulation_time > version2_longest)
            return true;
        for (std::size_t i = 0; i < system.driven.size(); ++i)
            if (system.levelsOf(i).form != drive_schedule::Form::Counting)
                return true;
        return false;
    };
    return !model.parameterStore().empty() || !model.compartmentStore().empty()
           || std::any_of(model.reactionStore().begin(), model.reactionStore().end(),
                          [](const Reaction &r) { return traitsOf(r.type).general; })
           || std::any_of(model.systems().begin(), model.systems().end(), newer_system);
}

QByteArray text(const Model &model)
{
    QJsonArray species;
    for (const Species &s : model.speciesStore()) {
        QJsonObject object{{kName, widen(s.getName())},
                           {kInitialValue, s.getInitialValue()}};
        if (!s.getSourceId().empty())
            object.insert(kSourceId, widen(s.getSourceId()));
        if (!s.getCompartment().empty())
            object.insert(kCompartment, widen(s.getCompartment()));
        species.append(object);
    }
    QJsonArray reactions;
    for (const auto &reaction : model.reactionStore())
        reactions.append(reactionObject(reaction));
    QJsonArray systems;
    for (const SystemRequest &request : model.systems())
        systems.append(systemObject(request));
    QJsonObject root{{kFormat, QLatin1String(kFormatTag)},
                     {kVersionField, usesVersion3(model) ? kVersion : kVersionBeforeGeneral},
                     {kSpecies, species},
                     {kReactions, reactions},
                     {kSystems, systems}};
    if (!model.parameterStore().empty()) {
        QJsonArray parameters;
        for (const Parameter &p : model.parameterStore()) {
            QJsonObject object{{kName, widen(p.name)},
                               {kValue, p.value},
                               {kMinimum, p.minimum},
                               {kMaximum, p.maximum}};
            if (!p.description.empty())
                object.insert(kDescription, widen(p.description));
            parameters.append(object);
        }
        root.insert(kParameters, parameters);
    }
    if (!model.compartmentStore().empty()) {
        QJsonArray compartments;
        for (const Compartment &c : model.compartmentStore())
            compartments.append(QJsonObject{{kName, widen(c.name)}, {kVolume, c.volume}});
        root.insert(kCompartments, compartments);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString save(const Model &model, const QString &path)
{
    const QString label = QDir::toNativeSeparators(path);
    const QByteArray content = text(model);
    whole_file::Writer file(path);
    QString problem = file.open();
    if (problem.isEmpty()) {
        file.write(content);
        problem = file.commit();
    }
    if (!problem.isEmpty())
        return located(label, {}, tr("cannot be written: %1").arg(file.reason()));
    return {};
}

} // namespace model_file
