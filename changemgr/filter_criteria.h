// The criteria by which the review window finds operations: kinds of operation, classes, subject
// areas, objects and property names. Each criterion offers values gathered from the scripts once
// per review window, holds the values the user chose and a negate flag ("find non-matches"),
// matches one operation and describes itself as one line of markup text.
//
// Order of use: BeginGathering, Gather for every item of both lists, EndGathering; then any number
// of TakeChoices, Matches and Describe. Matching is a set look-up per item (the subject-area
// criterion asks the object-model library once per chosen area). Gathering objects only notes
// them; their designations are compared (through a map) when the choices are first asked for, so
// a review whose find sheet is never opened designates nothing.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "objmodel/qvtypes.h"
#include "platform/mfc/mfc.h"

// What a page of the find sheet hands to its criterion: the negate flag and the chosen values
// (kind codes, class ids, row numbers or object handles), or, for property names, the names.
struct CFilterChoice {
    BOOL negate = FALSE;
    std::vector<uintptr_t> values;
    std::vector<CString> names;
};

class CFilterCriterion {
  public:
    virtual ~CFilterCriterion();
    virtual void BeginGathering();
    virtual void Gather(HQVITEM item);
    virtual void EndGathering();
    // Takes the page's negate flag and choices.
    virtual void TakeChoices(const CFilterChoice& choice);
    // Has at least one chosen value.
    virtual BOOL IsSet() const;
    // Whether the operation matches the chosen values (the negate flag is the filter's business).
    // listRequiresPairing: the operation stands in the right list of a two-script window.
    virtual BOOL Matches(BOOL listRequiresPairing, HQVITEM item) const = 0;
    // The criterion as a line of markup text; nonzero when it is set.
    virtual BOOL Describe(CString& text) const;
    // Whether an object may be offered on the object page while this criterion's page holds the
    // working choice (pages other than class and subject area pass every object).
    virtual BOOL PassesObject(HQVOBJ object, const CFilterChoice& working) const;

    BOOL IsNegated() const { return m_choice.negate; }
    const CFilterChoice& GetChoice() const { return m_choice; }

  protected:
    // The head ("{\bClass\} = " or its negated form) and the text of each chosen value.
    virtual UINT HeadId(BOOL negated) const = 0;
    virtual CString ValueText(size_t index) const = 0;
    virtual size_t ChosenCount() const { return m_choice.values.size(); }
    CFilterChoice m_choice;
};

// Operation kinds, in the order the type page lists them.
enum OperationKind {
    kKindExecutable = 1,
    kKindCancelled = 2,
    kKindCreate = 3,
    kKindUpdate = 4,
    kKindDelete = 5,
    kKindProhibited = 6,
    kKindGraphical = 7,
    kKindModified = 8,
};
extern const int kOperationKindOrder[8];
// The name of a kind ("[executable]", "Create", ...).
CString OperationKindName(int kind);
// Whether an operation is of the kind.
BOOL OperationIsOfKind(int kind, BOOL listRequiresPairing, HQVITEM item);

class COperationCriterion : public CFilterCriterion {
  public:
    BOOL Matches(BOOL listRequiresPairing, HQVITEM item) const override;

  protected:
    UINT HeadId(BOOL negated) const override;
    CString ValueText(size_t index) const override;
};

class CClassCriterion : public CFilterCriterion {
  public:
    explicit CClassCriterion(HQVOBJ repository);
    void BeginGathering() override;
    void Gather(HQVITEM item) override;
    void EndGathering() override;
    BOOL Matches(BOOL listRequiresPairing, HQVITEM item) const override;
    BOOL PassesObject(HQVOBJ object, const CFilterChoice& working) const override;
    // The class ids of the operations' objects, ascending.
    const std::vector<unsigned short>& Offered() const { return m_offered; }

  protected:
    UINT HeadId(BOOL negated) const override;
    CString ValueText(size_t index) const override;

  private:
    HQVOBJ m_hRepository;
    std::set<unsigned short> m_flagged;
    std::vector<unsigned short> m_offered;
};

class CSubjectAreaCriterion : public CFilterCriterion {
  public:
    // Takes over the table of subject areas ("Handle", "Name") and deletes it.
    explicit CSubjectAreaCriterion(HRTM areas);
    ~CSubjectAreaCriterion() override;
    BOOL Matches(BOOL listRequiresPairing, HQVITEM item) const override;
    BOOL PassesObject(HQVOBJ object, const CFilterChoice& working) const override;
    HRTM GetAreas() const { return m_hAreas; }
    int AreaCount() const;
    HQVOBJ AreaHandle(size_t row) const;
    CString AreaName(size_t row) const;

  protected:
    UINT HeadId(BOOL negated) const override;
    CString ValueText(size_t index) const override;

  private:
    HRTM m_hAreas;
};

class CObjectCriterion : public CFilterCriterion {
  public:
    void BeginGathering() override;
    void Gather(HQVITEM item) override;
    void TakeChoices(const CFilterChoice& choice) override;
    BOOL Matches(BOOL listRequiresPairing, HQVITEM item) const override;
    // The first object of each distinct designation, in order of gathering.
    const std::vector<HQVOBJ>& Offered() const;
    // The objects chained behind an offered one (same designation), in order.
    std::vector<HQVOBJ> Chain(HQVOBJ object) const;
    // The designation as gathering compares it: a trailing bracketed part cut off.
    static CString ComparedDesignation(HQVOBJ object);

  protected:
    UINT HeadId(BOOL negated) const override;
    CString ValueText(size_t index) const override;

  private:
    // Groups the gathered objects by designation, once (the offered list and the chains).
    void Group() const;

    std::unordered_set<HQVOBJ> m_gathered;
    std::vector<HQVOBJ> m_inOrder; // the gathered objects, in order of gathering
    mutable bool m_grouped = false;
    mutable std::vector<HQVOBJ> m_offered;
    mutable std::unordered_map<HQVOBJ, HQVOBJ> m_next;
    std::set<HQVOBJ> m_chosenAll; // the chosen objects with those chained behind them
};

class CPropertyCriterion : public CFilterCriterion {
  public:
    void BeginGathering() override;
    void Gather(HQVITEM item) override;
    BOOL IsSet() const override;
    BOOL Matches(BOOL listRequiresPairing, HQVITEM item) const override;
    const std::vector<CString>& Offered() const { return m_offered; }

  protected:
    UINT HeadId(BOOL negated) const override;
    CString ValueText(size_t index) const override;
    size_t ChosenCount() const override { return m_choice.names.size(); }

  private:
    std::vector<CString> m_offered;
};
