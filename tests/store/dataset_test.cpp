// Record cursor states, operations and the order of their events, on real SQLite tables.

#include "store_fixture.h"

#include "store/money.h"

namespace {

// Fixture with a three-row Products table, a closed cursor on it, and an event log attached to
// that cursor and to source.
class CursorTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Costs are in ten-thousandths, so A, B and C cost 1, 2 and 3; the rows exist before the
        // cursor is made, and later tests read their ProductIDs as 1 to 3.
        Sql(u"INSERT INTO Products (Name, Cost) VALUES ('A', 10000), ('B', 20000), ('C', 30000)"_s);
        products = Table(u"Products"_s);
        log.Attach(*products, source);
    }

    // Name of the current record; like any field read, it throws the closed-dataset error while
    // the cursor is closed.
    QString Name() { return products->FieldByName(u"Name"_s)->AsString(); }

    std::unique_ptr<TADOTable> products;
    TDataSource source;
    EventLog log;
};

TEST_F(CursorTest, OpenAndCloseFireStateThenAfterEvents)
{
    products->Open();
    // The state change is logged before the After event, and AfterScroll follows only because a
    // record is current.
    EXPECT_EQ(log.Main(), (Events { "State:browse", "AfterOpen", "AfterScroll" }));
    EXPECT_TRUE(products->Bof());
    EXPECT_FALSE(products->Eof());
    // RecNo counts from 1; further down it is 0 on an empty cursor.
    EXPECT_EQ(products->RecNo(), 1);
    EXPECT_EQ(products->RecordCount(), 3);
    EXPECT_EQ(Name(), u"A"_s);

    log.Clear();
    products->Close();
    EXPECT_EQ(log.Main(), (Events { "State:inactive", "AfterClose" }));
    EXPECT_FALSE(products->Active());

    // An empty cursor opens without AfterScroll and has both flags set.
    Sql(u"DELETE FROM Products"_s);
    log.Clear();
    products->Open();
    EXPECT_EQ(log.Main(), (Events { "State:browse", "AfterOpen" }));
    EXPECT_TRUE(products->IsEmpty());
    EXPECT_TRUE(products->Bof());
    EXPECT_TRUE(products->Eof());
    EXPECT_EQ(products->RecNo(), 0);
}

// Each row: operations from the opened cursor, then the events of the last operation only,
// the record, and the flags.
struct MoveCase {
    // Passed to SCOPED_TRACE so a failing row names itself.
    const char* name;
    // Applied in order to a freshly opened cursor.
    std::vector<std::function<void(TDataSet&)>> ops;
    // Events of the final operation only; an empty list means it fired none.
    Events lastEvents;
    const char* record;
    bool bof, eof;
};

TEST_F(CursorTest, NavigationFlagsAndScrollEvents)
{
    auto next = [](TDataSet& d) { d.Next(); };
    auto prior = [](TDataSet& d) { d.Prior(); };
    auto first = [](TDataSet& d) { d.First(); };
    auto last = [](TDataSet& d) { d.Last(); };
    // Example, "next on last": two Next calls go A to B to C; the third finds no further record,
    // keeps C, sets eof and still fires AfterScroll; a fourth Next fires nothing because eof is
    // already set.
    const MoveCase cases[] = {
        { "next moves", { next }, { "AfterScroll" }, "B", false, false },
        { "next on last keeps record, sets eof", { next, next, next }, { "AfterScroll" }, "C", false, true },
        { "second next on last fires nothing", { next, next, next, next }, {}, "C", false, true },
        { "last then next fires nothing", { last, next }, {}, "C", false, true },
        { "last sets eof", { last }, { "AfterScroll" }, "C", false, true },
        { "prior after open fires nothing (bof set)", { prior }, {}, "A", true, false },
        { "prior on first sets bof", { next, prior, prior }, { "AfterScroll" }, "A", true, false },
        { "prior from last moves", { last, prior }, { "AfterScroll" }, "B", false, false },
        { "first sets bof", { last, first }, { "AfterScroll" }, "A", true, false },
        { "next after eof cleared by prior", { last, next, prior, next }, { "AfterScroll" }, "C", false,
            false },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Close and reopen before each row, so it starts on A with bof set whatever the previous
        // row left behind.
        products->Close();
        products->Open();
        for (size_t i = 0; i < c.ops.size(); ++i) {
            // Clearing before each operation leaves in the log only what the last operation fired.
            log.Clear();
            c.ops[i](*products);
        }
        EXPECT_EQ(log.Main(), c.lastEvents);
        EXPECT_EQ(Name(), QString::fromUtf8(c.record));
        EXPECT_EQ(products->Bof(), c.bof);
        EXPECT_EQ(products->Eof(), c.eof);
    }
}

TEST_F(CursorTest, InsertFiresStateChangeWhileFieldsAreEmptyThenNewRecordEvents)
{
    products->Open();
    products->Next();
    // A sentinel that differs from empty text, so the check below proves the handler ran and saw
    // both fields empty.
    QString seenAtStateChange = u"unset"_s;
    // Called for every logged event; only the insert state change is used, to read both fields at
    // that moment.
    log.onEvent = [&](TDataSet* d, const std::string& name) {
        if (name == "State:insert")
            seenAtStateChange = d->FieldByName(u"Name"_s)->AsString() + d->FieldByName(u"Cost"_s)->AsString();
    };
    // Runs after the state change, so the Cost default is not yet visible to the state-change
    // handler.
    products->OnNewRecord = [&](TDataSet* d) {
        log.events.push_back("OnNewRecord");
        d->FieldByName(u"Cost"_s)->SetAsFloat(1.5);
    };
    log.Clear();
    products->Insert();
    EXPECT_EQ(
        log.Main(), (Events { "BeforeInsert", "State:insert", "OnNewRecord", "AfterInsert", "AfterScroll" }));
    // Name and Cost were both empty at the state change, so their concatenation is empty text.
    EXPECT_EQ(seenAtStateChange, QString());
    EXPECT_FALSE(products->Modified()); // OnNewRecord defaults do not count as a change
    EXPECT_EQ(products->FieldByName(u"Cost"_s)->AsString(), u"1.5"_s);
    // The cursor stood on B, record 2, so the new row takes position 2; RecordCount already counts
    // the unsaved row.
    EXPECT_EQ(products->RecNo(), 2); // placed at the cursor position
    EXPECT_EQ(products->RecordCount(), 4);

    // Unchanged, so finishing the edit drops it: nothing is written.
    log.Clear();
    // The inserted row was never changed, so CheckBrowseMode cancels it rather than posting, with
    // an AfterScroll for the return to B.
    products->CheckBrowseMode();
    EXPECT_EQ(log.Main(), (Events { "BeforeCancel", "State:browse", "AfterCancel", "AfterScroll" }));
    EXPECT_EQ(products->RecordCount(), 3);
    EXPECT_EQ(Name(), u"B"_s); // back where it stood
    EXPECT_EQ(Scalar(u"select count(*) from Products"_s).toInt(), 3);
}

TEST_F(CursorTest, EditOnEmptyCursorInsertsWithAllInsertEvents)
{
    Sql(u"DELETE FROM Products"_s);
    products->Open();
    log.Clear();
    // With no record to edit, Edit falls into an insert and fires the whole insert sequence.
    products->Edit();
    EXPECT_EQ(
        log.Main(), (Events { "BeforeInsert", "State:insert", "OnNewRecord", "AfterInsert", "AfterScroll" }));
    EXPECT_EQ(products->State(), dsInsert);
}

TEST_F(CursorTest, EditPostWritesAtOnceAndRereads)
{
    products->Open();
    log.Clear();
    products->Edit();
    EXPECT_EQ(log.Main(), (Events { "BeforeEdit", "State:edit", "AfterEdit" }));
    log.Clear();
    // A second Edit while already in edit state does nothing and logs nothing.
    products->Edit(); // already editing: nothing
    EXPECT_TRUE(log.Main().empty());

    products->FieldByName(u"Name"_s)->SetAsString(u"A2"_s);
    EXPECT_TRUE(products->Modified());
    log.Clear();
    // Post writes to the table at once, and the cursor then shows the stored value.
    products->Post();
    EXPECT_EQ(log.Main(), (Events { "BeforePost", "State:browse", "AfterPost" }));
    EXPECT_EQ(Scalar(u"select Name from Products where ProductID = 1"_s).toString(), u"A2"_s);
    EXPECT_EQ(Name(), u"A2"_s);

    log.Clear();
    // In browse state both Post and Cancel do nothing and fire no events.
    products->Post(); // browse: nothing
    products->Cancel();
    EXPECT_TRUE(log.Main().empty());
}

TEST_F(CursorTest, AppendedRecordGetsItsAutoNumberOnPost)
{
    products->Open();
    products->Append();
    TField* id = products->FieldByName(u"ProductID"_s);
    // The auto-number stays empty until the row is posted, and the caller cannot set it.
    EXPECT_TRUE(id->IsNull());
    EXPECT_NE(dynamic_cast<TAutoIncField*>(id), nullptr);
    EXPECT_EQ(ErrorOf([&] { id->SetAsInteger(99); }), u"Field 'ProductID' cannot be modified"_s);
    products->FieldByName(u"Name"_s)->SetAsString(u"D"_s);
    products->Post();
    // After three rows the next number is 4, and the appended row sits at the end as record 4.
    EXPECT_EQ(id->AsInteger(), 4);
    EXPECT_EQ(products->RecNo(), 4);
    EXPECT_EQ(Scalar(u"select Name from Products where ProductID = 4"_s).toString(), u"D"_s);
}

TEST_F(CursorTest, CancelDropsChangesAndANewRecord)
{
    products->Open();
    products->Edit();
    products->FieldByName(u"Name"_s)->SetAsString(u"changed"_s);
    log.Clear();
    products->Cancel();
    // Cancelling an edit stays on the same record, so no AfterScroll fires.
    EXPECT_EQ(log.Main(), (Events { "BeforeCancel", "State:browse", "AfterCancel" }));
    EXPECT_EQ(Name(), u"A"_s);

    products->Last();
    products->Insert();
    products->FieldByName(u"Name"_s)->SetAsString(u"new"_s);
    log.Clear();
    products->Cancel();
    // Cancelling an insert moves back to the earlier record, so AfterScroll fires, unlike the edit
    // cancel above.
    EXPECT_EQ(log.Main(), (Events { "BeforeCancel", "State:browse", "AfterCancel", "AfterScroll" }));
    EXPECT_EQ(Name(), u"C"_s);
    EXPECT_TRUE(products->Eof()); // returns to where it stood, flags included
    EXPECT_EQ(products->RecordCount(), 3);
}

TEST_F(CursorTest, DeleteEventsDependOnState)
{
    products->Open();
    log.Clear();
    // Deleting A moves the cursor to B and removes the row from the table at once.
    products->Delete(); // from browse: no state-change event
    EXPECT_EQ(log.Main(), (Events { "BeforeDelete", "AfterDelete", "AfterScroll" }));
    EXPECT_EQ(Name(), u"B"_s);
    EXPECT_EQ(Scalar(u"select count(*) from Products"_s).toInt(), 2);

    products->Edit();
    log.Clear();
    // Deletes B, leaving only C in the table.
    products->Delete(); // from edit: back to browse
    EXPECT_EQ(log.Main(), (Events { "BeforeDelete", "State:browse", "AfterDelete", "AfterScroll" }));

    products->Insert();
    log.Clear();
    // The inserted row was never saved, so Delete cancels it and the table still holds one row.
    products->Delete(); // in insert: cancels instead
    EXPECT_EQ(log.Main(), (Events { "BeforeCancel", "State:browse", "AfterCancel", "AfterScroll" }));
    EXPECT_EQ(Scalar(u"select count(*) from Products"_s).toInt(), 1);

    // Deletes C, the last row, leaving the cursor empty with bof and eof both set.
    products->Delete();
    EXPECT_TRUE(products->IsEmpty());
    EXPECT_TRUE(products->Bof() && products->Eof());
    // On an empty cursor Delete throws instead of doing nothing.
    EXPECT_EQ(ErrorOf([&] { products->Delete(); }), u"Cannot perform this operation on an empty dataset"_s);
}

TEST_F(CursorTest, MovingWhileEditingPostsAChangedRecord)
{
    products->Open();
    products->Edit();
    products->FieldByName(u"Cost"_s)->SetAsString(u"7.25"_s);
    log.Clear();
    // Moving off a modified record posts it first, then scrolls.
    products->Next();
    EXPECT_EQ(log.Main(), (Events { "BeforePost", "State:browse", "AfterPost", "AfterScroll" }));
    // 7.25 is stored as the integer 72500, a count of ten-thousandths, not as a real.
    EXPECT_EQ(Scalar(u"select typeof(Cost) || ':' || Cost from Products where ProductID = 1"_s).toString(),
        u"integer:72500"_s);
}

TEST_F(CursorTest, BeforeEventThrowingVetoesTheOperation)
{
    products->Open();
    products->Edit();
    products->FieldByName(u"Name"_s)->SetAsString(u"kept"_s);
    // A Before handler that throws stops the operation: its exception reaches the caller, and
    // state, field values and table stay as they were.
    products->BeforePost = [](TDataSet*) { throw EDatabaseError(u"no"_s); };
    EXPECT_EQ(ErrorOf([&] { products->Post(); }), u"no"_s);
    EXPECT_EQ(products->State(), dsEdit);
    EXPECT_EQ(Name(), u"kept"_s);
    EXPECT_EQ(Scalar(u"select Name from Products where ProductID = 1"_s).toString(), u"A"_s);

    products->BeforePost = nullptr;
    products->BeforeInsert = [](TDataSet*) { throw EDatabaseError(u"no insert"_s); };
    // With the veto removed, Post succeeds and returns to browse, so the insert veto is tried from
    // browse.
    products->Post();
    EXPECT_EQ(ErrorOf([&] { products->Insert(); }), u"no insert"_s);
    EXPECT_EQ(products->State(), dsBrowse);
    EXPECT_EQ(products->RecordCount(), 3);
}

TEST_F(CursorTest, FailedPostKeepsStateAndValues)
{
    // Name is NOT NULL and Cost has a CHECK; the first refusal comes as a field message, the
    // second as SQLite's constraint text.
    Sql(u"CREATE TABLE Checked (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL, Cost MONEY CHECK (Cost >= 0))"_s);
    auto t = Table(u"Checked"_s);
    t->Open();
    t->Insert();
    // The database declares Name required.
    EXPECT_EQ(ErrorOf([&] { t->Post(); }), u"Field 'Name' must have a value"_s);
    EXPECT_EQ(t->State(), dsInsert);

    t->FieldByName(u"Name"_s)->SetAsString(u"x"_s);
    // -1 becomes -10000 ten-thousandths, which breaks CHECK (Cost >= 0).
    t->FieldByName(u"Cost"_s)->SetAsString(u"-1"_s);
    const QString err = ErrorOf([&] { t->Post(); });
    EXPECT_TRUE(err.contains(u"CHECK constraint failed"_s)) << err.toStdString();
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(t->FieldByName(u"Cost"_s)->AsString(), u"-1"_s);
    // The failed post left no row behind.
    EXPECT_EQ(Scalar(u"select count(*) from Checked"_s).toInt(), 0);

    t->FieldByName(u"Cost"_s)->SetAsString(u"1"_s);
    // With the value corrected, the same pending insert posts.
    t->Post();
    EXPECT_EQ(Scalar(u"select count(*) from Checked"_s).toInt(), 1);
}

TEST_F(CursorTest, ClosedCursorRefusesEveryOperation)
{
    const QString closed = u"Cannot perform this operation on a closed dataset"_s;
    // Every navigation, edit and lookup call on the never-opened cursor must throw the same
    // closed-dataset message.
    std::vector<std::pair<const char*, std::function<void()>>> ops = {
        { "First", [&] { products->First(); } },
        { "Last", [&] { products->Last(); } },
        { "Next", [&] { products->Next(); } },
        { "Prior", [&] { products->Prior(); } },
        { "Insert", [&] { products->Insert(); } },
        { "Append", [&] { products->Append(); } },
        { "Edit", [&] { products->Edit(); } },
        { "Post", [&] { products->Post(); } },
        { "Cancel", [&] { products->Cancel(); } },
        { "Delete", [&] { products->Delete(); } },
        { "CheckBrowseMode", [&] { products->CheckBrowseMode(); } },
        { "RecordCount", [&] { products->RecordCount(); } },
        { "FieldByName", [&] { products->FieldByName(u"Name"_s); } },
    };
    for (auto& [name, op] : ops)
        EXPECT_EQ(ErrorOf(op), closed) << name;

    // Fields kept from an earlier open refuse to read once the cursor is closed.
    products->Open();
    // A field pointer taken while open stays usable across Close but refuses reads while the
    // cursor is closed.
    TField* name = products->FieldByName(u"Name"_s);
    products->Close();
    EXPECT_EQ(ErrorOf([&] { name->AsString(); }), closed);
    products->Open();
    // Reopening with unchanged columns reuses the field object, so the old pointer reads again.
    EXPECT_EQ(products->FieldByName(u"Name"_s), name); // same columns, same field object
    EXPECT_EQ(name->AsString(), u"A"_s);
}

TEST_F(CursorTest, FieldLookupAndBrowseWrites)
{
    products->Open();
    // Field lookup ignores case.
    EXPECT_EQ(products->FindField(u"name"_s), products->FieldByName(u"NAME"_s));
    EXPECT_EQ(products->FindField(u"Nope"_s), nullptr);
    // FindField returns null for an unknown name, while FieldByName throws.
    EXPECT_EQ(ErrorOf([&] { products->FieldByName(u"Nope"_s); }), u"Field 'Nope' not found"_s);
    // Writing a field in browse state throws instead of starting an edit.
    EXPECT_EQ(ErrorOf([&] { products->FieldByName(u"Name"_s)->SetAsString(u"x"_s); }),
        u"Dataset not in edit or insert mode"_s);
}

TEST_F(CursorTest, RowsWrittenElsewhereAppearAfterReopening)
{
    products->Open();
    // A second cursor on the same table; the row it posts is in the database at once.
    auto other = Table(u"Products"_s);
    other->Open();
    other->Append();
    other->FieldByName(u"Name"_s)->SetAsString(u"D"_s);
    other->Post();
    // The first cursor keeps the rows it read at open until it is closed and reopened.
    EXPECT_EQ(products->RecordCount(), 3);
    products->Close();
    products->Open();
    EXPECT_EQ(products->RecordCount(), 4);
}

TEST_F(CursorTest, LocateMovesToTheFirstMatch)
{
    products->Open();
    // Cost is compared as an amount: 3 matches C's stored 30000.
    EXPECT_TRUE(products->Locate(u"Cost"_s, 3));
    EXPECT_EQ(Name(), u"C"_s);
    // A failed Locate returns false and leaves the cursor where it was.
    EXPECT_FALSE(products->Locate(u"Name"_s, u"nothing"_s));
    EXPECT_EQ(Name(), u"C"_s);
}

TEST_F(CursorTest, IndexFieldNamesOrdersRows)
{
    // Renaming A to Z makes name order differ from insertion order.
    Sql(u"UPDATE Products SET Name = 'Z' WHERE ProductID = 1"_s);
    // Rows then come in Name order: B, C, Z.
    products->SetIndexFieldNames(u"Name"_s);
    products->Open();
    QStringList names;
    // Next on the last row sets eof, which ends the loop after three names.
    while (!products->Eof()) {
        names << Name();
        products->Next();
    }
    EXPECT_EQ(names, (QStringList { u"B"_s, u"C"_s, u"Z"_s }));
}

// ---- calculated fields

class CalcTest : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        // A calculated money field declared before Open; it is placed after the three table
        // columns.
        total = products->AddField<TBCDField>(u"Double"_s, fkCalculated);
        total->SetDisplayFormat(u"#0.00"_s);
        // Runs for each computation: counts the run, records the state, then sets Double to twice
        // Cost.
        products->OnCalcFields = [this](TDataSet* d) {
            ++calcRuns;
            states.push_back(d->State());
            // With Cost empty the handler writes nothing to Double.
            if (d->FieldByName(u"Cost"_s)->IsNull())
                return; // left alone: stays empty
            // Cost is a MONEY column and so a TBCDField; AsMoney gives its ten-thousandths, e.g.
            // 10000 doubles to 20000, shown as 2.00 under "#0.00".
            total->SetAsMoney(2 * static_cast<TBCDField*>(d->FieldByName(u"Cost"_s))->AsMoney());
        };
    }
    TBCDField* total = nullptr;
    // Counts computations, to show that field writes skip them once AutoCalcFields is off.
    int calcRuns = 0;
    // The state seen by each computation.
    std::vector<TDataSetState> states;
};

TEST_F(CalcTest, ComputedOnReadAndOnEveryChangeWithoutStateEvents)
{
    products->Open();
    // Record A costs 1, so Double shows 2.00.
    EXPECT_EQ(total->DisplayText(), u"2.00"_s);
    EXPECT_EQ(products->FieldCount(), 4); // the three columns, then the declared field
    EXPECT_EQ(products->Fields(3), total);
    // Computations run in dsCalcFields, yet that state is never logged as a state change.
    for (TDataSetState s : states)
        EXPECT_EQ(s, dsCalcFields);
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), std::string("State:calc")), 0);

    products->Edit();
    products->FieldByName(u"Cost"_s)->SetAsString(u"2.5"_s);
    // With AutoCalcFields on, each field write recomputes: 2.5 gives 5.00.
    EXPECT_EQ(total->DisplayText(), u"5.00"_s);
    products->FieldByName(u"Cost"_s)->Clear();
    EXPECT_TRUE(total->IsNull()); // starts empty before each computation
    products->Cancel();
    // Cancel restores Cost 1 and with it the computed 2.00.
    EXPECT_EQ(total->DisplayText(), u"2.00"_s);
    // After Cancel the cursor is in browse, so writing the calculated field is refused like any
    // other field write.
    EXPECT_EQ(ErrorOf([&] { total->SetAsMoney(1); }), u"Dataset not in edit or insert mode"_s);

    // With AutoCalcFields off, a field write does not compute, so Double keeps 2.00 until Post,
    // after which Cost 4 gives 8.00.
    products->AutoCalcFields = false;
    products->Edit();
    const int before = calcRuns;
    products->FieldByName(u"Cost"_s)->SetAsString(u"4"_s);
    EXPECT_EQ(calcRuns, before);
    EXPECT_EQ(total->DisplayText(), u"2.00"_s);
    products->Post(); // the reread record is computed again
    EXPECT_EQ(total->DisplayText(), u"8.00"_s);
}

TEST_F(CalcTest, GridReadsOtherRowsWithoutMoving)
{
    products->Open();
    // Rows are indexed from 0: row 2 is C, cost 3, so Double shows 6.00, and reading it does not
    // move the cursor off record 1.
    EXPECT_EQ(products->DisplayTextAt(2, total->Index()), u"6.00"_s);
    EXPECT_EQ(products->ValueAt(1, products->FieldByName(u"Name"_s)->Index()).toString(), u"B"_s);
    EXPECT_EQ(products->RecNo(), 1);
    products->Edit();
    products->FieldByName(u"Name"_s)->SetAsString(u"edited"_s);
    // For the current row, ValueAt returns the unsaved edited value.
    EXPECT_EQ(products->ValueAt(0, products->FieldByName(u"Name"_s)->Index()).toString(), u"edited"_s);
}

// ---- data sources and bound controls

struct ProbeLink : TDataLink {
    // Names of the notifications received, in order.
    std::vector<std::string> calls;
    // Runs inside UpdateData, standing in for an editor writing its pending text.
    std::function<void()> onUpdate;
    void ActiveChanged() override { calls.push_back("active"); }
    void DataSetChanged() override { calls.push_back("changed"); }
    void DataSetScrolled() override { calls.push_back("scrolled"); }
    void RecordChanged(TField*) override { calls.push_back("record"); }
    void EditingChanged() override { calls.push_back("editing"); }
    void UpdateData() override
    {
        calls.push_back("update");
        if (onUpdate)
            onUpdate();
    }
};

TEST_F(CursorTest, DataLinkEditsAndWritesPendingTextBeforePost)
{
    ProbeLink link;
    link.SetDataSource(&source);
    products->Open();
    // With AutoEdit on, link.Edit puts the dataset into edit and returns true.
    EXPECT_TRUE(link.Edit()); // AutoEdit
    EXPECT_EQ(products->State(), dsEdit);
    link.onUpdate = [&] { products->FieldByName(u"Name"_s)->SetText(u"typed"_s); };
    // CheckBrowseMode asks the link for pending data first; the text it writes marks the record
    // modified, so it posts instead of cancelling.
    products->CheckBrowseMode(); // pending editor text makes the record changed, so it posts
    EXPECT_EQ(Scalar(u"select Name from Products where ProductID = 1"_s).toString(), u"typed"_s);
    link.onUpdate = nullptr;

    source.AutoEdit = false;
    // With AutoEdit off, Edit returns false and leaves the dataset in browse.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(products->State(), dsBrowse);

    link.calls.clear();
    products->Next();
    // A plain move tells the link only that it scrolled.
    EXPECT_EQ(link.calls, (std::vector<std::string> { "scrolled" }));
    products->Close();
    // Closing ends with an active-state notification.
    EXPECT_EQ(link.calls.back(), "active");
}

// ---- master and detail

class MasterDetailTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Invoice IDs come out as 1, 2 and 3; invoice 2 gets lines b1 and b2, invoice 1 gets a1
        // and invoice 3 none, inserted out of ID order.
        Sql(u"INSERT INTO Invoices (InvoiceNum) VALUES (1), (2), (3)"_s);
        Sql(u"INSERT INTO InvoiceDetails (InvoiceID, ProductName, Cost, Tax, Quantity) VALUES "
            "(2, 'b1', 10000, 0, 10000), (1, 'a1', 10000, 0, 10000), (2, 'b2', 20000, 0, 10000)"_s);
        invoices = Table(u"Invoices"_s);
        dsInvoice.SetDataSet(invoices.get());
        details = Table(u"InvoiceDetails"_s);
        // The detail is bound to the master's source and shows only lines whose InvoiceID matches
        // the master's current invoice.
        details->SetMasterSource(&dsInvoice);
        details->SetMasterFields(u"InvoiceID"_s);
        details->SetIndexFieldNames(u"InvoiceID"_s);
        // The master opens first, so the detail opens on invoice 1's lines.
        invoices->Open();
        details->Open();
    }
    // Reads ProductName row by row through ValueAt, without moving the detail cursor.
    QStringList Lines()
    {
        QStringList out;
        for (int r = 0; r < details->RecordCount(); ++r)
            out << details->ValueAt(r, details->FieldByName(u"ProductName"_s)->Index()).toString();
        return out;
    }
    std::unique_ptr<TADOTable> invoices, details;
    TDataSource dsInvoice;
};

TEST_F(MasterDetailTest, DetailFollowsEveryMoveOfTheMaster)
{
    EXPECT_EQ(Lines(), QStringList { u"a1"_s });
    QStringList seenInMasterScroll;
    // Captures the detail's rows from inside the master's AfterScroll.
    invoices->AfterScroll = [&](TDataSet*) { seenInMasterScroll = Lines(); };
    invoices->Next();
    EXPECT_EQ(Lines(), (QStringList { u"b1"_s, u"b2"_s }));
    EXPECT_EQ(seenInMasterScroll, (QStringList { u"b1"_s, u"b2"_s })); // detail moved first
    invoices->Next();
    // Invoice 3 has no lines.
    EXPECT_TRUE(details->IsEmpty());
    invoices->First();
    EXPECT_EQ(Lines(), QStringList { u"a1"_s });
}

TEST_F(MasterDetailTest, NewDetailCarriesMasterKeyBeforeHandlersAndIsUnchanged)
{
    invoices->Next(); // InvoiceID 2
    QVariant keyInOnNewRecord;
    QVariant keyAtStateChange = u"unset"_s;
    TDataSource dsDetail;
    dsDetail.SetDataSet(details.get());
    // Reads the key at the moment the detail enters insert state.
    dsDetail.OnStateChange = [&](TDataSource*) {
        if (details->State() == dsInsert)
            keyAtStateChange = details->FieldByName(u"InvoiceID"_s)->AsVariant();
    };
    details->OnNewRecord
        = [&](TDataSet* d) { keyInOnNewRecord = d->FieldByName(u"InvoiceID"_s)->AsVariant(); };
    // Append fills InvoiceID with the master's key 2 before both the state change and OnNewRecord.
    details->Append();
    // Already there when the state changes: a state-change handler that fails can no
    // longer leave a line without its invoice.
    EXPECT_EQ(keyAtStateChange.toInt(), 2);
    EXPECT_EQ(keyInOnNewRecord.toInt(), 2);
    // The key copied from the master does not count as a change.
    EXPECT_FALSE(details->Modified());
    // Nobody changed it: moving the master drops it.
    invoices->Next();
    EXPECT_EQ(Scalar(u"select count(*) from InvoiceDetails where InvoiceID = 2"_s).toInt(), 2);
}

TEST_F(MasterDetailTest, MasterMovePostsAChangedDetail)
{
    details->Append();
    details->FieldByName(u"ProductName"_s)->SetAsString(u"a2"_s);
    invoices->Next();
    // Moving the master posted the changed line under invoice 1.
    EXPECT_EQ(Scalar(u"select InvoiceID from InvoiceDetails where ProductName = 'a2'"_s).toInt(), 1);
    invoices->Prior();
    EXPECT_EQ(Lines(), (QStringList { u"a1"_s, u"a2"_s }));
}

TEST_F(MasterDetailTest, EveryMasterOperationFirstPostsAChangedDetail)
{
    struct Case {
        const char* name;
        // Post and Cancel fire their Before event only while the master is editing, so those rows
        // edit it first.
        bool masterEditsFirst;
        std::function<void()> op;
    };
    const Case cases[] = {
        { "insert", false, [&] { invoices->Insert(); } },
        { "post", true, [&] { invoices->Post(); } },
        { "cancel", true, [&] { invoices->Cancel(); } },
        { "delete", false, [&] { invoices->Delete(); } },
        { "move", false, [&] { invoices->Last(); } },
    };
    // What the detail looks like when the master's "before" event runs.
    TDataSetState detailState = dsInactive;
    int savedLines = -1;
    QString line;
    // Run from each master Before event: records the detail's state and how many saved rows carry
    // the current line name.
    auto probe = [&](TDataSet*) {
        detailState = details->State();
        savedLines
            = Scalar(u"select count(*) from InvoiceDetails where ProductName = '%1'"_s.arg(line)).toInt();
    };
    // Chained assignment gives all five Before events the same probe.
    invoices->BeforeInsert = invoices->BeforePost = invoices->BeforeCancel = invoices->BeforeDelete
        = invoices->BeforeScroll = probe;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        invoices->First();
        if (c.masterEditsFirst)
            invoices->Edit(); // editing the master leaves the detail alone
        details->Append();
        // A fresh name per row, so savedLines counts only this row's line.
        line = u"line%1"_s.arg(++n);
        details->FieldByName(u"ProductName"_s)->SetAsString(line);
        detailState = dsInactive;
        c.op();
        // The detail must already be posted and back in browse before the master's operation
        // begins.
        EXPECT_EQ(detailState, dsBrowse);
        EXPECT_EQ(savedLines, 1);
        // Returns the master to browse after an insert or edit; from browse it does nothing.
        invoices->Cancel();
    }
}

TEST_F(MasterDetailTest, NewMasterWithoutKeyHasNoDetailsUntilSaved)
{
    invoices->Append();
    // The new invoice has no InvoiceID yet, so no detail line can match it.
    EXPECT_TRUE(details->IsEmpty());
    invoices->FieldByName(u"InvoiceNum"_s)->SetAsInteger(4);
    invoices->Post();
    // Posting assigns the next number, 4, which new lines then carry.
    EXPECT_EQ(invoices->FieldByName(u"InvoiceID"_s)->AsInteger(), 4);
    details->Append();
    EXPECT_EQ(details->FieldByName(u"InvoiceID"_s)->AsInteger(), 4);
    details->FieldByName(u"ProductName"_s)->SetAsString(u"d1"_s);
    details->Post();
    EXPECT_EQ(Scalar(u"select InvoiceID from InvoiceDetails where ProductName = 'd1'"_s).toInt(), 4);
}

TEST_F(MasterDetailTest, DeletingAnInvoiceRemovesItsLinesAndNumbersAreNotReused)
{
    invoices->Last();
    // Last then Prior lands on invoice 2.
    invoices->Prior(); // InvoiceID 2 with two lines
    invoices->Delete();
    EXPECT_EQ(Scalar(u"select count(*) from InvoiceDetails where InvoiceID = 2"_s).toInt(), 0);
    invoices->Last();
    // Deletes invoice 3, the highest key, yet the next Append still gets 4 rather than 3.
    invoices->Delete(); // the highest key
    invoices->Append();
    invoices->Post();
    EXPECT_EQ(invoices->FieldByName(u"InvoiceID"_s)->AsInteger(), 4);
}

} // namespace
