"""Checks plugin-host's --list --json with a JSON Schema validator.

validate_schema.py PLUGIN_HOST: the output is a valid 2020-12 schema; every property's default
fits its own schema; well-formed calls are accepted and malformed ones refused.
"""
import json
import subprocess
import sys

from jsonschema import Draft202012Validator


def main():
    output = subprocess.run([sys.argv[1], "--list", "--json"], check=True, capture_output=True,
                            text=True).stdout
    schema = json.loads(output)
    Draft202012Validator.check_schema(schema)
    validator = Draft202012Validator(schema)
    failures = []

    commands = 0
    for module_name, module in schema["properties"].items():
        for command_name, command in module["properties"].items():
            commands += 1
            if command.get("x-kind") != "command":
                continue
            for name, prop in command["properties"].items():
                sub = {k: v for k, v in prop.items() if not k.startswith("x-") and k != "default"}
                if "default" in prop and not Draft202012Validator(sub).is_valid(prop["default"]):
                    failures.append(f"{module_name}.{command_name}.{name}: default "
                                    f"{prop['default']!r} does not fit its own schema")
    if commands == 0:
        failures.append("no command in the schema")

    good = [
        {"Demo": {"SetNoteProperties": {"font": "DejaVu Sans", "textColor": 0xFFFF0000,
                                        "textDir": 3, "hasFrame": True}}},
        {"Demo": {"SetNoteProperties": {"font": "Mono", "frameColor": None}}},
        {"Demo": {"ShowNote": {"objectName": "n", "on": False}}},
    ]
    bad = [
        {"Demo": {"SetNoteProperties": {"font": "f", "textDir": 2.5}}},
        {"Demo": {"SetNoteProperties": {"font": "f", "nope": 1}}},
        {"Demo": {"SetNoteProperties": {"textColor": 1}}},
        {"Demo": {"SetNoteProperties": {"font": "f", "textColor": 0x100000000}}},
        {"Demo": {"ShowNote": {"objectName": 5, "on": True}}},
    ]
    for instance in good:
        for error in validator.iter_errors(instance):
            failures.append(f"refused {json.dumps(instance)}: {error.message}")
    for instance in bad:
        if validator.is_valid(instance):
            failures.append(f"accepted {json.dumps(instance)}")

    for failure in failures:
        print(failure)
    print(f"{commands} commands checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
