/*
 * zelbar.h: the C interface of libzelbar, the rotary desiccant wheel model
 * for host programs.
 *
 * A host creates objects of the public calculation class clsZelbar, sets
 * their input properties in inch-pound units, calls zelbar_calculate and
 * reads the output properties in inch-pound units. Every object drives the
 * one engine of the process; an object owns only its property values, so
 * two objects keep their own outputs.
 *
 * Properties are addressed by dispatch identifier (ZELBAR_DISPID(n), n the
 * member number of the interface _clsZelbar, 0..36 without 35) or by name
 * (compared without regard to ASCII case, "isect1ti" finds "iSect1Ti").
 *
 *    n  name            type     unit      n  name            type     unit
 *    0  iDLL            boolean            17  oRPH           double   rev/h
 *    1  iPurgeReact     boolean            18  oSect1Tout     double   °F
 *    2  iSect1Ti        double   °F        19  oSect1Wout     double   gr/lb
 *    3  iSect1Wi        double   gr/lb     20  oSect1BTUlbout double   BTU/lb
 *    4  iSect1Vel       double   sfpm      21  oSect2Tout     double   °F
 *    5  iSect1Fraction  double   degrees   22  oSect2Wout     double   gr/lb
 *    6  iSect2Ti        double   °F        23  oSect2BTUlbout double   BTU/lb
 *    7  iSect2Wi        double   gr/lb     24  oSect3Tout     double   °F
 *    8  iSect2Vel       double   sfpm      25  oSect3Wout     double   gr/lb
 *    9  iSect2Fraction  double   degrees   26  oSect3BTUlbout double   BTU/lb
 *   10  iSect3Ti        double   °F        27  oDewPtTemp1    double   °F
 *   11  iSect3Wi        double   gr/lb     28  oDewPtTemp2    double   °F
 *   12  iSect3Vel       double   sfpm      29  oDewPtTemp3    double   °F
 *   13  iSect3Fraction  double   degrees   30  oWbalance      double
 *   14  iRPH            double   rev/h     31  oTbalance      double
 *   15  iRotorDepthmm   double   mm        32  oDeltaP1       double   in. WC
 *   16  iElevation      double   ft        33  oDeltaP2       double   in. WC
 *                                          34  oDeltaP3       double   in. WC
 *                                          36  oError         string
 *
 * iDLL must be set true for the object's inputs to be used: a new object has
 * it false, and a calculation with iDLL false runs the engine's own window
 * case (its section inputs, shares, depth, elevation and rotor speed, as the
 * window's Calculate button would) and ignores the object's inputs; only
 * iPurgeReact and an iRPH of 0 (the speed search) still act. Its result then
 * depends on what ran before in the process.
 *
 * Every property can be read and written through any of the three value
 * kinds; values convert as automation converts them: a boolean reads as
 * -1.0 or 0.0, a number reads as a boolean true when it is not 0, a number
 * reads as text with up to 15 significant digits and a decimal point ".",
 * and a text that is not a number (or not True/False) is error 13.
 * Booleans are 16-bit automation booleans: true is -1, false is 0; any
 * nonzero value put counts as true.
 *
 * Errors. Every call that can fail returns 0 on success or the number of
 * the run-time error (for example 11 "Division by zero" from a calculation,
 * 438 for an unknown name or identifier, 1006 "A calculation is already
 * running"). The object remembers the error of its last call, which
 * zelbar_last_error reads with its description. No C++ exception leaves the
 * library. Nothing is rolled back after a failed calculation: outputs keep
 * what was written before the failure.
 *
 * Threads. The engine runs one call at a time. A calculation, or the start-up
 * of the engine by the first zelbar_create, that is entered while another
 * runs, on any object and from any thread, fails at once with error 1006 and
 * changes nothing; so does a property call on the object that is calculating.
 * Property calls on other objects go on while a calculation runs.
 *
 * Speed search. A calculation with iRPH 0 searches the rotor speed trial
 * after trial. A host that calls from one thread and has cores to spare
 * can let the search run its trials speculatively on several workers:
 * set the environment variable ZELBAR_SEARCH_JOBS to their number (1 to
 * 64) before the first zelbar_create. Every output, error and count stays
 * exactly what one worker gives; only the wall time changes. Unset, empty
 * or not such a number: one worker. Hosts that run many calculations side
 * by side in separate processes should keep one worker each.
 *
 * Strings are UTF-8 and NUL-terminated.
 */
#ifndef ZELBAR_H
#define ZELBAR_H

#include <stddef.h>
#include <stdint.h>

#ifndef ZELBAR_API
#define ZELBAR_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Dispatch identifiers of the interface _clsZelbar. */
#define ZELBAR_DISPID_PROPERTY_BASE 0x40030000
#define ZELBAR_DISPID(n) (ZELBAR_DISPID_PROPERTY_BASE + (n))
#define ZELBAR_DISPID_CALCULATE 0x60030000

/* Automation booleans. */
#define ZELBAR_TRUE ((int16_t)-1)
#define ZELBAR_FALSE ((int16_t)0)

/* Space for an error description, with its terminating NUL. */
#define ZELBAR_DESCRIPTION_SIZE 256

/* An object of the class clsZelbar. */
typedef struct zelbar_object zelbar_object;

/* A run-time error: its number (0 for none) and description (truncated to
 * ZELBAR_DESCRIPTION_SIZE - 1 bytes). */
typedef struct zelbar_error {
  int number;
  char description[ZELBAR_DESCRIPTION_SIZE];
} zelbar_error;

/* The library's version, "major.minor.revision". */
ZELBAR_API const char* zelbar_version(void);

/* Creates an object: every number 0, every boolean false, oError empty.
 * The first creation in the process starts the engine (its start-up
 * calculation). On failure *object is NULL, and the error is copied into
 * *error when error is not NULL. */
ZELBAR_API int zelbar_create(zelbar_object** object, zelbar_error* error);

/* Releases an object; NULL is allowed. A calculation that runs on the object
 * in another thread finishes first. */
ZELBAR_API void zelbar_release(zelbar_object* object);

/* The number and description of the error of the object's last call (0 and
 * "" when it succeeded). Returns the number. */
ZELBAR_API int zelbar_last_error(const zelbar_object* object, zelbar_error* error);

/* The dispatch identifier of a member name; error 438 for an unknown name. */
ZELBAR_API int zelbar_dispid(zelbar_object* object, const char* name, int32_t* dispid);

/* Property get and put by dispatch identifier. zelbar_get_string copies at
 * most size - 1 bytes and a NUL into buffer (buffer may be NULL when size is
 * 0) and stores the full length in *length when length is not NULL; the text
 * was cut when *length >= size. */
ZELBAR_API int zelbar_get_double(zelbar_object* object, int32_t dispid, double* value);
ZELBAR_API int zelbar_put_double(zelbar_object* object, int32_t dispid, double value);
ZELBAR_API int zelbar_get_bool(zelbar_object* object, int32_t dispid, int16_t* value);
ZELBAR_API int zelbar_put_bool(zelbar_object* object, int32_t dispid, int16_t value);
ZELBAR_API int zelbar_get_string(zelbar_object* object, int32_t dispid, char* buffer, size_t size, size_t* length);
ZELBAR_API int zelbar_put_string(zelbar_object* object, int32_t dispid, const char* value);

/* The same by member name. */
ZELBAR_API int zelbar_get_double_by_name(zelbar_object* object, const char* name, double* value);
ZELBAR_API int zelbar_put_double_by_name(zelbar_object* object, const char* name, double value);
ZELBAR_API int zelbar_get_bool_by_name(zelbar_object* object, const char* name, int16_t* value);
ZELBAR_API int zelbar_put_bool_by_name(zelbar_object* object, const char* name, int16_t value);
ZELBAR_API int zelbar_get_string_by_name(zelbar_object* object, const char* name, char* buffer, size_t size,
                                         size_t* length);
ZELBAR_API int zelbar_put_string_by_name(zelbar_object* object, const char* name, const char* value);

/* Runs one calculation with the object's inputs and writes its outputs. */
ZELBAR_API int zelbar_calculate(zelbar_object* object);

#ifdef __cplusplus
}
#endif

#endif /* ZELBAR_H */
