# Reads a udev rules file the way udev does, as far as these checks need:
# continuation lines joined, comments and blank lines skipped, every rule a
# comma-separated list of KEY[{attribute}] OPERATOR "value". Syntax errors are
# reported through fail(); the parsed rules are left in RULE_* arrays, one
# element per key of every rule, tagged with the rule's number.
#
# udevadm verify came with systemd 254; Debian 12 has 252.

# Keys udev knows, and whether they match (==, !=) or assign (=, +=, -=, :=).
udev_match_keys=" ACTION DEVPATH KERNEL KERNELS NAME SYMLINK SUBSYSTEM SUBSYSTEMS DRIVER DRIVERS ATTR ATTRS "
udev_match_keys+=" SYSCTL TAG TAGS ENV CONST TEST PROGRAM RESULT "
udev_assign_keys=" NAME SYMLINK OWNER GROUP MODE SECLABEL ATTR SYSCTL ENV TAG RUN LABEL GOTO IMPORT OPTIONS "
udev_attr_keys=" ATTR ATTRS SYSCTL ENV CONST TEST RUN IMPORT SECLABEL "
udev_attr_needed=" ATTR ATTRS SYSCTL ENV CONST "

parse_udev_rules() {
    local file=$1
    RULE_NO=() RULE_KEY=() RULE_ATTR=() RULE_OP=() RULE_VALUE=()
    udev_rule_count=0
    local line joined="" lineno=0 start=0
    while IFS= read -r line || [ -n "$line" ]; do
        lineno=$((lineno + 1))
        if [ -z "$joined" ]; then
            start=$lineno
            # Leading blanks, then a comment or nothing: not a rule.
            local trimmed="${line#"${line%%[![:space:]]*}"}"
            if [ -z "$trimmed" ] || [ "${trimmed:0:1}" = "#" ]; then
                continue
            fi
        fi
        if [ "${line: -1}" = "\\" ]; then
            joined+="${line%\\}"
            continue
        fi
        joined+="$line"
        parse_udev_rule "$file:$start" "$joined"
        joined=""
    done <"$file"
    [ -z "$joined" ] || fail "$file: the last rule ends in a continuation"
}

parse_udev_rule() {
    local where=$1 rest=$2
    udev_rule_count=$((udev_rule_count + 1))
    local re='^[[:space:]]*([A-Z_]+)(\{([^}]+)\})?[[:space:]]*(==|!=|\+=|-=|:=|=)[[:space:]]*"([^"]*)"[[:space:]]*(,?)(.*)$'
    while [ -n "${rest//[[:space:]]/}" ]; do
        if ! [[ $rest =~ $re ]]; then
            fail "$where: cannot read '$rest'"
            return
        fi
        local key=${BASH_REMATCH[1]} attr=${BASH_REMATCH[3]} op=${BASH_REMATCH[4]} value=${BASH_REMATCH[5]}
        local comma=${BASH_REMATCH[6]}
        rest=${BASH_REMATCH[7]}
        case $op in
        == | !=) [[ $udev_match_keys == *" $key "* ]] || fail "$where: $key cannot be matched with $op" ;;
        *) [[ $udev_assign_keys == *" $key "* ]] || fail "$where: $key cannot be assigned with $op" ;;
        esac
        if [ -n "$attr" ] && [[ $udev_attr_keys != *" $key "* ]]; then
            fail "$where: $key takes no {attribute}"
        fi
        if [ -z "$attr" ] && [[ $udev_attr_needed == *" $key "* ]]; then
            fail "$where: $key needs an {attribute}"
        fi
        if [ -z "$comma" ] && [ -n "${rest//[[:space:]]/}" ]; then
            fail "$where: no comma before '$rest'"
            return
        fi
        if [ -n "$comma" ] && [ -z "${rest//[[:space:]]/}" ]; then
            fail "$where: the rule ends in a comma"
        fi
        RULE_NO+=("$udev_rule_count") RULE_KEY+=("$key") RULE_ATTR+=("$attr") RULE_OP+=("$op") RULE_VALUE+=("$value")
    done
}

# The value of KEY[{attr}] OP in rule n, or nothing.
rule_value() {
    local n=$1 key=$2 attr=$3 op=$4 i
    for i in "${!RULE_NO[@]}"; do
        if [ "${RULE_NO[$i]}" = "$n" ] && [ "${RULE_KEY[$i]}" = "$key" ] && [ "${RULE_ATTR[$i]}" = "$attr" ] \
            && [ "${RULE_OP[$i]}" = "$op" ]; then
            echo "${RULE_VALUE[$i]}"
            return
        fi
    done
}
