import { queryOptions } from '@tanstack/react-query';
import { ADAPTERS_PATH, getAdapters, getMessengerLinks, getPreferences, MESSENGERS_PATH, PREFERENCES_PATH } from './api';

export const adaptersKey = [ADAPTERS_PATH] as const;
export const preferencesKey = [PREFERENCES_PATH] as const;
export const messengersKey = [MESSENGERS_PATH] as const;

export const adaptersQuery = () => queryOptions({ queryKey: adaptersKey, queryFn: ({ signal }) => getAdapters(signal) });
export const preferencesQuery = () => queryOptions({ queryKey: preferencesKey, queryFn: ({ signal }) => getPreferences(signal) });
export const messengersQuery = () => queryOptions({ queryKey: messengersKey, queryFn: ({ signal }) => getMessengerLinks(signal) });
