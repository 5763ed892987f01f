/*
 * Holds the database's messages as compile-time constants and turns one, with its details, into
 * text or a throwable error. A caller passes a constant from msg and its details to serverError;
 * messageText converts the details to QString, fills the placeholders and has detail::prefixed put
 * the code in front, while code() supplies the number. An error that crosses a layer as plain text
 * goes the other way, through serverErrorFromText, which reads the code from the first ten
 * characters. Both directions give 6550 for a PL/SQL error, so comparisons agree however the error
 * arrived.
 */
#pragma once
// Every error message of the embedded database, in one catalogue. The
// database plays the suite's Oracle server, so its errors are the server's:
// a message begins with its code ("ORA-00942: table or view does not
// exist") and the error (platform::DatabaseError) carries the code as a
// number, which code paths and tests compare. The messages of the database
// file itself (a missing file, one that is no suite database) have no code.
//
// A message's "%1", "%2" stand for its details, given in order when the
// error is made. Messages never carry a password.
#include <QString>
#include <string>
#include <string_view>

#include "platform/Errors.h"

namespace embedded {

// An aggregate, so a constant is written as {number, text} and plsql stays false unless given. It
// owns nothing: text points to a string literal, which lives as long as the program.
struct ServerMessage {
  // Written without leading zeros, which detail::prefixed adds: 942 prints as ORA-00942. A leading
  // zero in the source would make the literal octal.
  int number;          // the number after ORA- or PLS-; 0: no code
  // Read as UTF-8. The code must not be repeated here, or it would appear twice in the finished
  // message.
  const char* text;    // after the code
  // Changes both the prefix and the code, which then differs from number: {103, text, true} prints
  // PLS-00103 but carries 6550.
  bool plsql = false;  // a PL/SQL error, PLS-nnnnn
  // The error's code: its number; for a PL/SQL error that of the ORA-06550
  // that carries it on the server.
  constexpr int code() const { return plsql ? 6550 : number; }
};

namespace detail {
// These overloads bring each detail to QString, so that messageText can hand them all to one arg()
// call. The integer types have separate overloads because a type without its own, such as long,
// would convert equally well to several others and make the call ambiguous.
inline QString detailText(const QString& s) { return s; }
// Chosen for string literals too. The bytes are taken as UTF-8, and a null pointer gives an empty
// string.
inline QString detailText(const char* s) { return QString::fromUtf8(s); }
// Takes UTF-8 held as unsigned char, the type SQLite uses for its text; the cast changes the
// pointer type, not the bytes.
inline QString detailText(const unsigned char* s) { return QString::fromUtf8(reinterpret_cast<const char*>(s)); }
inline QString detailText(QLatin1String s) { return s; }
// The size is passed along because a view need not end in a zero byte.
inline QString detailText(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline QString detailText(const std::string& s) { return QString::fromStdString(s); }
inline QString detailText(long long n) { return QString::number(n); }
inline QString detailText(unsigned long long n) { return QString::number(n); }
inline QString detailText(long n) { return QString::number(n); }
inline QString detailText(unsigned long n) { return QString::number(n); }
// A char or bool promotes to int and lands here, so it prints as a number: 'A' would give 65.
inline QString detailText(int n) { return QString::number(n); }
inline QString detailText(unsigned n) { return QString::number(n); }
QString prefixed(const ServerMessage& m, const QString& text);
}  // namespace detail

// The whole message, code first, with its details.
template <typename... Details>
QString messageText(const ServerMessage& m, const Details&... details) {
  // The caller gives as many details as the text has placeholders; with one detail too few, the
  // last placeholder stays in the message as it is.
  QString text = QString::fromUtf8(m.text);
  // One arg() call with all details fills the placeholders in a single pass, so a detail that
  // itself contains %1, such as a file name, is not filled again by the next detail, as it would
  // be with chained calls. The test is needed because arg() cannot be called without arguments.
  // For example, kInconsistentDatatypes with DATE and NUMBER gives "expected DATE got NUMBER".
  if constexpr (sizeof...(Details) > 0) text = text.arg(detail::detailText(details)...);
  return detail::prefixed(m, text);
}
template <typename... Details>
std::string messageUtf8(const ServerMessage& m, const Details&... details) {
  return messageText(m, details...).toStdString();
}

// The error of a message.
template <typename... Details>
platform::DatabaseError serverError(const ServerMessage& m, const Details&... details) {
  // The number comes from the constant, not from the text, so for kAtOffset it is 0 even when the
  // wrapped text starts with a code.
  return platform::DatabaseError(messageText(m, details...), m.code());
}

// The code of a message written in the server's manner: the number of a
// leading "ORA-nnnnn", 6550 for "PLS-nnnnn", else 0.
int serverErrorCode(const QString& message);
// The error of such a message that came back as text (a function's error
// through SQLite, a number error).
platform::DatabaseError serverErrorFromText(const QString& message);

namespace msg {

// Where the parser found an error.
inline constexpr ServerMessage kAtOffset{0, "%1 (at offset %2)"};
// With number 0 no second prefix is added when %1 is a finished message: "ORA-00936: missing
// expression (at end of statement)". The code then stands only in the text, where serverErrorCode
// still finds it because it stays at the front.
inline constexpr ServerMessage kAtEndOfStatement{0, "%1 (at end of statement)"};

// The database file and the server tables.
inline constexpr ServerMessage kAccountNameEmpty{0, "The account name is empty"};
inline constexpr ServerMessage kCannotCreateDatabaseFile{0, "Cannot create the database file %1: %2"};
inline constexpr ServerMessage kCannotCreateSchema{0, "Cannot create the suite's schema: %1"};
inline constexpr ServerMessage kCannotCreateServerTables{0, "Cannot create the server tables: %1"};
inline constexpr ServerMessage kCannotHashPassword{0, "Cannot compute the password hash"};
inline constexpr ServerMessage kCannotOpenDatabaseFile{0, "Cannot open the database file %1: %2"};
inline constexpr ServerMessage kCannotReadAccounts{0, "Cannot read the accounts: %1"};
inline constexpr ServerMessage kCannotReadTables{0, "Cannot read the database's tables: %1"};
inline constexpr ServerMessage kCannotStoreAccount{0, "Cannot store the account %1: %2"};
inline constexpr ServerMessage kDatabaseFileMissing{0, "The database file %1 does not exist"};
// The details are the column and then the stored value. The quotes belong to the text, so the
// value is passed without them.
inline constexpr ServerMessage kDateColumnNotADate{0, "The date column %1 holds '%2', which is not a valid date"};
inline constexpr ServerMessage kFileExists{0, "The file %1 already exists"};
inline constexpr ServerMessage kNotADatabaseFile{0, "%1 is not a database file"};
// %2 is the reason, which the text puts in brackets. kSuiteDatabaseWithoutAccounts is the same
// sentence with a fixed reason and takes only the file.
inline constexpr ServerMessage kNotASuiteDatabase{0, "The file %1 is not a suite database (%2)"};
// The detail is the whole message: with number 0 it comes out unchanged, and serverError gives it
// code 0.
inline constexpr ServerMessage kSqliteFailure{0, "%1"};
inline constexpr ServerMessage kSuiteDatabaseWithoutAccounts{
    0, "The file %1 is not a suite database (it has no accounts)"};

// The server's errors, by code.
inline constexpr ServerMessage kUniqueConstraintViolated{1, "unique constraint (%1) violated"};
// Both busy messages carry 54, so a caller that compares codes treats a lock of another process
// and one of another session alike; only the text tells them apart.
inline constexpr ServerMessage kResourceBusyLockedByProcess{
    54, "resource busy: the database file %1 is locked by another process"};
inline constexpr ServerMessage kResourceBusyLockedBySession{
    54, "resource busy: the database file is locked by another session"};
// Takes no detail, since its bracketed argument is fixed, unlike kInternalErrorEmbedded, whose
// second argument the caller gives.
inline constexpr ServerMessage kInternalErrorArith{600, "internal error code, arguments: [ora_arith]"};
inline constexpr ServerMessage kInternalErrorEmbedded{600, "internal error code, arguments: [embedded], [%1]"};
inline constexpr ServerMessage kEmptyStatement{900, "empty statement"};
inline constexpr ServerMessage kInvalidSqlStatement{900, "invalid SQL statement"};
// The ROWNUM messages share 900 with an empty or invalid statement, so the number alone does not
// tell these cases apart.
inline constexpr ServerMessage kRownumInCondition{
    900, "ROWNUM in this condition is not supported; compare ROWNUM with a value"};
inline constexpr ServerMessage kRownumInJoinCondition{900, "ROWNUM in a join condition is not supported"};
inline constexpr ServerMessage kRownumNotHere{900, "ROWNUM is not supported here"};
inline constexpr ServerMessage kInvalidFunction{904, "invalid function"};
// The detail is printed as given. kInvalidQuotedIdentifier adds the double quotes itself, so a
// name passed there comes without them, or they would show twice.
inline constexpr ServerMessage kInvalidIdentifier{904, "%1: invalid identifier"};
inline constexpr ServerMessage kInvalidQuotedIdentifier{904, "\"%1\": invalid identifier"};
inline constexpr ServerMessage kNameExpected{904, "%1 expected"};
// Takes the keyword as its detail; the other 905 messages have their keyword or phrase written in
// and take none.
inline constexpr ServerMessage kMissingKeyword{905, "missing keyword %1"};
inline constexpr ServerMessage kMissingKeywordFrom{905, "missing keyword FROM"};
inline constexpr ServerMessage kMissingKeywordIntervalUnit{905, "missing keyword (interval unit)"};
inline constexpr ServerMessage kMissingKeywordPrecedingFollowing{905, "missing keyword PRECEDING or FOLLOWING"};
inline constexpr ServerMessage kMissingKeywordWhen{905, "missing keyword WHEN"};
inline constexpr ServerMessage kMissingLeftParenthesis{906, "missing left parenthesis"};
// Carries the code of a missing right parenthesis although the text speaks of a condition, so a
// test for 907 matches both.
inline constexpr ServerMessage kConditionAsArgument{907, "a condition cannot be an argument of %1"};
inline constexpr ServerMessage kMissingRightParenthesis{907, "missing right parenthesis"};
inline constexpr ServerMessage kMissingRightParenthesisExtractField{907, "missing right parenthesis (EXTRACT field)"};
inline constexpr ServerMessage kInvalidNumberOfArguments{909, "invalid number of arguments for %1"};
// The offset is a detail of this message itself, so wrapping it in kAtOffset as well would state a
// place twice.
inline constexpr ServerMessage kInvalidCharacter{911, "invalid character (at offset %1)"};
inline constexpr ServerMessage kInvalidQuoteDelimiter{911, "invalid character: a quote delimiter (at offset %1)"};
inline constexpr ServerMessage kTooManyValues{913, "too many values"};
inline constexpr ServerMessage kColumnAmbiguouslyDefined{918, "column ambiguously defined: %1"};
inline constexpr ServerMessage kColumnAmbiguouslyDefinedQuoted{918, "column ambiguously defined: \"%1\""};
inline constexpr ServerMessage kInNeedsListsOfValues{920, "invalid relational operator (IN needs lists of values)"};
inline constexpr ServerMessage kInvalidRelationalOperator{920, "invalid relational operator"};
inline constexpr ServerMessage kListOutsideIn{920, "invalid relational operator (a list of values outside IN)"};
inline constexpr ServerMessage kInvalidSetRoleStatement{922, "invalid SET ROLE statement"};
inline constexpr ServerMessage kConditionAsResultColumn{923, "a condition cannot be a result column"};
inline constexpr ServerMessage kFromKeywordNotFound{923, "FROM keyword not found where expected"};
inline constexpr ServerMessage kFromKeywordNotFoundAnalytic{
    923, "FROM keyword not found where expected (%1 is not an analytic function)"};
inline constexpr ServerMessage kMissingValuesKeyword{926, "missing VALUES keyword"};
inline constexpr ServerMessage kMissingSelectKeyword{928, "missing SELECT keyword"};
inline constexpr ServerMessage kExpectedDateGotNumber{932, "inconsistent datatypes: expected DATE got NUMBER"};
inline constexpr ServerMessage kExpectedDateGotNumberIn{932, "inconsistent datatypes: expected DATE got NUMBER (%1)"};
inline constexpr ServerMessage kExpectedNumber{932, "inconsistent datatypes: expected NUMBER"};
inline constexpr ServerMessage kExpectedNumberLagLeadOffset{
    932, "inconsistent datatypes: expected NUMBER (the offset of LAG/LEAD)"};
// %1 is the expected type and %2 the one found. Swapped arguments still compile, as both are plain
// text, and give a misleading sentence.
inline constexpr ServerMessage kInconsistentDatatypes{932, "inconsistent datatypes: expected %1 got %2"};
inline constexpr ServerMessage kInconsistentDatatypesNull{932, "inconsistent datatypes: expected - got CHAR"};
inline constexpr ServerMessage kCommandNotProperlyEnded{933, "SQL command not properly ended"};
inline constexpr ServerMessage kFirstOrLastAfterNulls{933, "FIRST or LAST expected after NULLS"};
inline constexpr ServerMessage kGroupFunctionNotAllowed{934, "group function is not allowed here"};
inline constexpr ServerMessage kGroupFunctionNestedTooDeeply{935, "group function is nested too deeply"};
inline constexpr ServerMessage kMissingExpression{936, "missing expression"};
// The single quotes are in the text: passing a bare ) gives "missing expression, expected ')'".
inline constexpr ServerMessage kMissingExpressionExpecting{936, "missing expression, expected '%1'"};
inline constexpr ServerMessage kStarOutsideSelectList{936, "missing expression ('*' outside a select list)"};
inline constexpr ServerMessage kNotSingleGroupFunction{937, "not a single-group group function"};
inline constexpr ServerMessage kTooManyArgumentsFunction{939, "too many arguments for function"};
inline constexpr ServerMessage kTooManyArgumentsFunctionCase{939, "too many arguments for function (CASE)"};
// Shares 942 with the variant that mentions the role, so code that tests for a missing table also
// catches one reported because the role is not enabled.
inline constexpr ServerMessage kTableOrViewDoesNotExist{942, "table or view does not exist: %1"};
inline constexpr ServerMessage kTableOrViewDoesNotExistWithoutRole{
    942, "table or view does not exist: %1 (the role KALMO_USER is not enabled)"};
inline constexpr ServerMessage kNotEnoughValues{947, "not enough values"};
inline constexpr ServerMessage kDuplicateColumnName{957, "duplicate column name %1"};
inline constexpr ServerMessage kDatePlusDate{975, "date + date not allowed"};
inline constexpr ServerMessage kNestedGroupFunctionWithoutGroupBy{978, "nested group function without GROUP BY"};
inline constexpr ServerMessage kNotGroupExpression{979, "not a GROUP BY expression"};
inline constexpr ServerMessage kBindVariableDoesNotExist{1006, "bind variable does not exist: %1"};
// The text prints a colon before the detail, so the name is passed without one: id becomes (:id).
// kBindVariableDoesNotExist adds no colon.
inline constexpr ServerMessage kNotAllVariablesBound{1008, "not all variables bound (:%1)"};
// Its own code, 1013, lets a caller tell a cancelled operation from a failed one.
inline constexpr ServerMessage kUserRequestedCancel{1013, "user requested cancel of current operation"};
// Takes no detail, so the message does not reveal whether the name or the password was wrong.
inline constexpr ServerMessage kLogonDenied{1017, "invalid username/password; logon denied"};
inline constexpr ServerMessage kInsufficientPrivileges{1031, "insufficient privileges"};
inline constexpr ServerMessage kInsufficientPrivilegesWithoutRole{
    1031, "insufficient privileges on %1 (the role KALMO_USER is not enabled)"};
inline constexpr ServerMessage kIoError{1115, "IO error reading or writing the database file"};
inline constexpr ServerMessage kCannotInsertNull{1400, "cannot insert NULL into (%1)"};
inline constexpr ServerMessage kTwoTablesOuterJoined{1416, "two tables cannot be outer-joined to each other"};
inline constexpr ServerMessage kNumericOverflow{1426, "numeric overflow"};
inline constexpr ServerMessage kSubqueryReturnsMoreThanOneRow{1427, "single-row subquery returns more than one row"};
// %1 is the function here, while in kArgumentOutOfRange it is the argument.
inline constexpr ServerMessage kArgumentMustBePositive{
    1428, "argument of %1 is out of range: it must be a positive integer"};
inline constexpr ServerMessage kArgumentOutOfRange{1428, "argument '%1' is out of range"};
inline constexpr ServerMessage kChrArgumentOutOfRange{1428, "argument of CHR is out of range"};
inline constexpr ServerMessage kChrNotACharacter{1428, "CHR(%1) is not a character of the database character set"};
inline constexpr ServerMessage kOneOuterJoinedTablePerPredicate{
    1468, "a predicate may reference only one outer-joined table"};
inline constexpr ServerMessage kDivisorIsZero{1476, "divisor is equal to zero"};
// For use without a detail. The named variant needs one: made without it, the message would print
// a bare %1.
inline constexpr ServerMessage kInvalidNumberFormatModel{1481, "invalid number format model"};
inline constexpr ServerMessage kInvalidNumberFormatModelNamed{1481, "invalid number format model: %1"};
inline constexpr ServerMessage kConcatenationTooLong{1489, "result of string concatenation is too long"};
inline constexpr ServerMessage kDatabaseFileDamaged{1578, "the database file is damaged"};
inline constexpr ServerMessage kDiskFull{1653, "the disk is full"};
inline constexpr ServerMessage kOuterJoinOnCorrelation{
    1705, "an outer join cannot be specified on a correlation column"};
inline constexpr ServerMessage kStatementTooDeeplyNested{1706, "statement too deeply nested"};
inline constexpr ServerMessage kStatementTooLarge{1706, "statement too large for the embedded database"};
inline constexpr ServerMessage kOuterJoinInOrOrIn{1719, "outer join operator (+) not allowed in operand of OR or IN"};
inline constexpr ServerMessage kInvalidNumber{1722, "invalid number"};
inline constexpr ServerMessage kInvalidNumberNamed{1722, "invalid number %1"};
inline constexpr ServerMessage kMissingDoubleQuoteIdentifier{1740, "missing double quote in identifier (at offset %1)"};
inline constexpr ServerMessage kIllegalZeroLengthIdentifier{1741, "illegal zero-length identifier (at offset %1)"};
inline constexpr ServerMessage kCommentNotTerminated{1756, "comment not terminated (at offset %1)"};
inline constexpr ServerMessage kQuotedStringNotTerminated{1756, "quoted string not properly terminated (at offset %1)"};
inline constexpr ServerMessage kOrderByPositionInCompound{
    1785, "ORDER BY item must be the number of a SELECT-list expression"};
inline constexpr ServerMessage kQueryBlockColumnCount{1789, "query block has incorrect number of result columns"};
inline constexpr ServerMessage kCompoundColumnDatatype{
    1790, "expression must have same datatype as corresponding expression (column %1)"};
inline constexpr ServerMessage kNotSelectedExpression{1791, "not a SELECTed expression"};
// The limit of 1000 is written into the text, here and in kTooManyListItems, so a check that
// raises either message has to use the same number.
inline constexpr ServerMessage kTooManyColumns{1792, "maximum number of columns in a table or view is 1000"};
inline constexpr ServerMessage kTooManyListItems{1795, "maximum number of expressions in a list is 1000"};
inline constexpr ServerMessage kOuterJoinToSubquery{1799, "a column may not be outer-joined to a subquery"};
inline constexpr ServerMessage kDateFormatTooLong{1801, "date format is too long for internal buffer"};
inline constexpr ServerMessage kFormatCodeTwice{1810, "format code appears twice: %1"};
// HH24 already fixes the half of the day, so a meridian indicator beside it could contradict it,
// as in 15 AM.
inline constexpr ServerMessage kHh24WithMeridian{1818, "'HH24' precludes use of meridian indicator"};
inline constexpr ServerMessage kFormatCodeNotInInput{1820, "format code cannot appear in date input format: %1"};
// Several messages share 1821. Their wording helps the reader, while a comparison of codes sees
// one and the same error.
inline constexpr ServerMessage kDateFormatElementNotSupported{1821, "date format not recognized: %1 is not supported"};
inline constexpr ServerMessage kDateFormatNotRecognized{1821, "date format not recognized"};
inline constexpr ServerMessage kDateFormatNotRecognizedNamed{1821, "date format not recognized: %1"};
inline constexpr ServerMessage kDateFormatQuoteNotClosed{
    1821, "date format not recognized (a quoted text is not closed)"};
inline constexpr ServerMessage kDateFormatSpelledNumbers{
    1821, "date format not recognized: spelled numbers (SP) are not supported"};
inline constexpr ServerMessage kDateFormatEndsBeforeInput{
    1830, "date format picture ends before converting entire input string"};
inline constexpr ServerMessage kDateNotValidMonth{1839, "date not valid for month specified"};
// Year 0 is excluded because this count of years goes from -1 straight to 1.
inline constexpr ServerMessage kYearOutOfRange{1841, "(full) year must be between -4713 and +9999, and not be 0"};
inline constexpr ServerMessage kNotValidMonth{1843, "not a valid month"};
inline constexpr ServerMessage kNotValidMonthInDate{1843, "not a valid month: DATE '%1'"};
inline constexpr ServerMessage kNotValidDayOfWeek{1846, "not a valid day of the week"};
inline constexpr ServerMessage kDayOfMonthInDate{
    1847, "day of month must be between 1 and last day of month: DATE '%1'"};
inline constexpr ServerMessage kDayOfMonthOutOfRange{1847, "day of month must be between 1 and last day of month"};
inline constexpr ServerMessage kDayOfYearOutOfRange{1848, "day of year must be between 1 and 365 (366 for leap year)"};
// The bound of a 12-hour clock; kHourBetween0And23 is its 24-hour counterpart and has a code of
// its own.
inline constexpr ServerMessage kHourBetween1And12{1849, "hour must be between 1 and 12"};
inline constexpr ServerMessage kHourBetween0And23{1850, "hour must be between 0 and 23"};
inline constexpr ServerMessage kMinutesOutOfRange{1851, "minutes must be between 0 and 59"};
inline constexpr ServerMessage kSecondsOutOfRange{1852, "seconds must be between 0 and 59"};
// 86399 is 24 * 3600 - 1, the last second of a day counted from 0 at midnight.
inline constexpr ServerMessage kSecondsOfDayOutOfRange{1853, "seconds in day must be between 0 and 86399"};
// 5373484 is the Julian day number of the last day of year 9999, which agrees with the upper bound
// in kYearOutOfRange.
inline constexpr ServerMessage kJulianDateOutOfRange{1854, "julian date must be between 1 and 5373484"};
inline constexpr ServerMessage kMeridianRequired{1855, "AM/A.M. or PM/P.M. required"};
inline constexpr ServerMessage kNonNumericCharacter{
    1858, "a non-numeric character was found where a numeric was expected"};
inline constexpr ServerMessage kLiteralDoesNotMatch{1861, "literal does not match format string"};
inline constexpr ServerMessage kLiteralDoesNotMatchDate{1861, "literal does not match format string: DATE '%1'"};
inline constexpr ServerMessage kIntervalInvalid{1867, "the interval is invalid"};
inline constexpr ServerMessage kIntervalLeadingPrecisionTooSmall{
    1873, "the leading precision of the interval is too small"};
inline constexpr ServerMessage kTooManyPrecisionSpecifiers{1898, "too many precision specifiers"};
inline constexpr ServerMessage kRoleDoesNotExist{1919, "role '%1' does not exist"};
// Does not tell a missing password from a wrong one. The detail is the role's name; the password
// is not to be passed.
inline constexpr ServerMessage kWrongRolePassword{1979, "missing or invalid password for role '%1'"};
inline constexpr ServerMessage kCheckConstraintViolated{2290, "check constraint violated"};
inline constexpr ServerMessage kDistinctAnalyticNotSupported{
    3001, "unimplemented feature: DISTINCT in an analytic function"};
inline constexpr ServerMessage kFunctionNotSupported{3001, "unimplemented feature: the function %1"};
inline constexpr ServerMessage kIntervalArithmeticNotSupported{
    3001, "unimplemented feature: arithmetic of two INTERVAL values"};
inline constexpr ServerMessage kIntervalValuesNotSupported{
    3001, "unimplemented feature: INTERVAL values other than added to or taken from a date"};
inline constexpr ServerMessage kListWithAnyOrAllNotSupported{
    3001, "unimplemented feature: a list of values with ANY or ALL"};
inline constexpr ServerMessage kRecursiveWithNotSupported{3001, "unimplemented feature: recursive WITH clause (%1)"};
// The general form, whose detail is all the wording after the colon. The other 3001 messages fix
// part or all of that wording and carry the same code.
inline constexpr ServerMessage kUnimplementedFeature{3001, "unimplemented feature: %1"};
inline constexpr ServerMessage kWithinGroupNotSupported{3001, "unimplemented feature: WITHIN GROUP for %1"};
inline constexpr ServerMessage kNotConnected{3114, "not connected to the database"};
inline constexpr ServerMessage kOutOfMemory{4030, "out of process memory"};
// Not a PLS message despite its wording: plsql is false, so it prints "ORA-06502: PL/SQL: numeric
// or value error" and carries 6502, not 6550.
inline constexpr ServerMessage kCompanyNotANumber{6502, "PL/SQL: numeric or value error: the company is not a number"};
// Has 6550 as its own number with plsql false, so it prints ORA-06550, while its code equals that
// of the PLS messages. A test for 6550 therefore matches them all.
inline constexpr ServerMessage kTextAfterEnd{6550, "text after END of the block"};
inline constexpr ServerMessage kInvalidNlsParameterString{12702, "invalid NLS parameter string used in SQL function"};
// The supported languages are spelled out in the text, so the list has to be kept in step with the
// languages the date functions accept.
inline constexpr ServerMessage kNlsDateLanguageNotSupported{
    12702, "invalid NLS parameter string used in SQL function: the date language %1 is not supported (AMERICAN, ENGLISH, PORTUGUESE, BRAZILIAN PORTUGUESE)"};
inline constexpr ServerMessage kNlsOnlyDateLanguage{
    12702, "invalid NLS parameter string used in SQL function (only NLS_DATE_LANGUAGE applies to dates)"};
inline constexpr ServerMessage kReadOnlyAccess{16000, "database open for read-only access"};
inline constexpr ServerMessage kReadOnlyFile{
    16000, "database open for read-only access: the file %1 cannot be changed"};
inline constexpr ServerMessage kUsingColumnQualified{25154, "column part of USING clause cannot have qualifier: %1"};
inline constexpr ServerMessage kOldStyleOuterJoinWithAnsi{
    25156, "old style outer join (+) cannot be used with ANSI joins"};
inline constexpr ServerMessage kTrimSetOneCharacter{30001, "trim set should have only one character"};
inline constexpr ServerMessage kInvalidExtractField{30076, "invalid extract field for extract source"};
inline constexpr ServerMessage kInvalidIntervalArithmetic{30081, "invalid data type for datetime/interval arithmetic"};
inline constexpr ServerMessage kIntervalPrecisionOutOfRange{30088, "datetime/interval precision is out of range"};
inline constexpr ServerMessage kInvalidDatetimeField{30089, "missing or invalid <datetime field>"};
inline constexpr ServerMessage kWindowFunctionNotAllowed{30483, "window functions are not allowed here"};
inline constexpr ServerMessage kMissingWindowSpecification{
    30484, "missing window specification for this function (%1)"};
inline constexpr ServerMessage kMissingWindowOrderBy{
    30485, "missing ORDER BY expression in the window specification (%1)"};
inline constexpr ServerMessage kOrderByNotAllowedListagg{
    30487, "ORDER BY not allowed here (LISTAGG orders WITHIN GROUP)"};
inline constexpr ServerMessage kOrderByNotAllowedWindowFrame{
    30487, "ORDER BY not allowed here (a window frame for %1)"};
inline constexpr ServerMessage kOuterJoinNotAllowedHere{30563, "outer join operator (+) is not allowed here"};
inline constexpr ServerMessage kQueryNameTwice{32031, "illegal reference of a query name in WITH clause: %1 twice"};
inline constexpr ServerMessage kWithColumnNamesCount{
    32038, "number of WITH clause column names does not match number of elements in select-list (%1)"};
// The PLS messages set the third value to true. Without it this one would print ORA-00103 and
// carry 103 instead of 6550.
inline constexpr ServerMessage kEndExpected{103, "END expected", true};
inline constexpr ServerMessage kProcedureCallExpected{103, "a procedure call expected", true};
inline constexpr ServerMessage kSemicolonExpected{103, "';' expected", true};
inline constexpr ServerMessage kSemicolonExpectedAfterEnd{103, "';' expected after END", true};
// Carries 6550 like the syntax errors before it, so only the text shows that a name was
// undeclared.
inline constexpr ServerMessage kIdentifierMustBeDeclared{201, "identifier '%1' must be declared", true};

}  // namespace msg

}  // namespace embedded
